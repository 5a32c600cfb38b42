/*
 * Loads the list of departments from the server, shows one row for each and announces the tapped
 * one by a notification before going back. The choosing screen is not called directly, so whoever
 * wants the result must be observing kTotalsNotification by then.
 */
#include "consult/QVKChooseDepartViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace qv {

using pf::Value;

void QVKChooseDepartViewController::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::rgb255(237, 237, 237));
    setTitle("选择科室");
    auto weak = weakSelf<QVKChooseDepartViewController>();
    // The custom back button leaves without posting anything, so an earlier choice elsewhere stays
    // as it was.
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "backAction", [weak](const auto&) {
            if (auto s = weak.lock())
                if (auto nav = s->navigationController()) nav->popViewControllerAnimated(true);
        })));
    mytableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 60));
    mytableView_->setDataSource(self<QVKChooseDepartViewController>());
    mytableView_->setDelegate(self<QVKChooseDepartViewController>());
    view()->addSubview(mytableView_);
    // Sent last, because the answer reloads mytableView_ and needs it to exist.
    AllMethod::postData(Value(), shared_from_this(), restBase() + "/quickOrder/getQvkDept", AllMethod::GET,
                        kDepartments, Value(), true);
}

std::int64_t QVKChooseDepartViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    // Until a usable answer has arrived there may be no array yet, and the table is then empty.
    return chooseDepartArry_.isArray() ? static_cast<std::int64_t>(chooseDepartArry_.count()) : 0;
}

std::shared_ptr<pf::UITableViewCell> QVKChooseDepartViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Subtitle, "depart");
    cell->textLabel()->setFont(AllMethod::getFontWithSize(17, false));
    cell->textLabel()->setText(textkit::textOf(chooseDepartArry_[static_cast<std::size_t>(ip.row)]["dep_name"]));
    return cell;
}

void QVKChooseDepartViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    const Value& record = chooseDepartArry_[static_cast<std::size_t>(ip.row)];
    // A department without an id is identified by its name. For "内科" with id 7 the notification
    // carries desc "内科" and dept "7"; without an id both are "内科".
    Value dept = record["id"].isNilOrNull() ? record["dep_name"] : record["id"];
    // Posting is synchronous, so observers have taken the choice before the pop begins and their
    // screen reappears.
    pf::NSNotificationCenter::defaultCenter().postNotificationName(
        kTotalsNotification, Value(),
        Value::dict({{"desc", textkit::textOf(record["dep_name"])}, {"dept", textkit::textOf(dept)}}));
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// The tag is not looked at, since this screen sends a single request; a second one would need it.
void QVKChooseDepartViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long,
                                                         const Value&) {
    Value answer = pf::parseJSON(data);
    // Without an array in data, or without success, the list stays as it is and no message is
    // shown.
    if (!answer["data"].isArray() || !successIsTrue(answer)) return;
    chooseDepartArry_ = answer["data"];
    mytableView_->reloadData();
}

}  // namespace qv
