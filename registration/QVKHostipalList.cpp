/*
 * Fetches the hospitals with one GET when the view loads and shows them as table rows. getHosList
 * empties list_ and sends the request, afOperation turns the answer's entries into records and
 * reloads the table, and the row index then serves as the index into list_. A tap passes the
 * record at that index to the delegate and pops the screen.
 */
#include "registration/QVKHostipalList.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

std::string QVKHostipalList::listURL() { return pf::format("%@/common/findQVkHospital", olderApiBase()); }

void QVKHostipalList::viewDidLoad() {
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTable_->setDataSource(self<QVKHostipalList>());
    myTable_->setDelegate(self<QVKHostipalList>());
    view()->addSubview(myTable_);
    getHosList();
    setTitle("选择医院");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
}

void QVKHostipalList::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

// The status shown here is taken down in afOperation, which either replaces it with an error or
// dismisses it.
void QVKHostipalList::getHosList() {
    pf::ProgressHUD::showWithStatus("Loading...");
    list_ = Value::array();
    AllMethod::sendPlainJSON(std::nullopt, self<QVKHostipalList>(), listURL(), AllMethod::GET, 0);
}

void QVKHostipalList::afOperation(pf::HTTPRequestOperation& operation, const std::string& data, long) {
    const pf::NSHTTPURLResponse* response = answerHead(operation);
    Value answer = pf::parseJSON(data);
    // The integer division accepts the whole 2xx range: 204 gives 2 and passes, 302 gives 3 and
    // fails.
    if (!response || response->statusCode() / 100 != 2 || !answer.isDict()) {
        pf::ProgressHUD::showErrorWithStatus("失败");
        return;
    }
    pf::ProgressHUD::dismiss();
    // An answer that does not report success ends here without a message, and the table stays
    // empty.
    if (!successIsTrue(answer)) return;
    for (const Value& item : answer["data"].arrayValue()) {
        Value record = Value::dict();
        record.setObject(item["id"], "hospitalId");
        record.setObject(item["hos_name"], "hospitalName");
        // "internet" is left out when the entry has no service_url, so whoever receives the record
        // must allow for a missing key.
        if (item.containsKey("service_url")) record.setObject(item["service_url"], "internet");
        list_.addObject(record);
    }
    myTable_->reloadData();
}

std::int64_t QVKHostipalList::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(list_.count());
}

std::shared_ptr<pf::UITableViewCell> QVKHostipalList::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                     const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell_str_id");
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cell_str_id");
    cell->textLabel()->setNumberOfLines(2);
    cell->textLabel()->setText(list_[static_cast<std::size_t>(ip.row)]["hospitalName"].stringValue());
    cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void QVKHostipalList::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, true);
    if (!delegate_) return;
    // The delegate is told before the pop begins, so it already knows the hospital when the
    // previous screen returns.
    delegate_->didSelectHostipal(list_[static_cast<std::size_t>(ip.row)]);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
