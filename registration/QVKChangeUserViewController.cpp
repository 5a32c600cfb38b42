/*
 * Loads the cards once, when the view loads, and offers them as rows to choose from. A tap hands
 * the whole record to the delegate and closes the screen, so the choice travels back through
 * changeUser and nothing is kept here.
 */
#include "registration/QVKChangeUserViewController.h"

#include "core/BarItems.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

void QVKChangeUserViewController::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTable_->setDataSource(self<QVKChangeUserViewController>());
    myTable_->setDelegate(self<QVKChangeUserViewController>());
    // An empty footer keeps the plain table from drawing separators under the last row.
    myTable_->setTableFooterView(std::make_shared<pf::UIView>());
    view()->addSubview(myTable_);
    setTitle("就诊人列表");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    // Comes last, because the handlers reload myTable_, which must exist by then.
    searchCard();
}

void QVKChangeUserViewController::searchCard() {
    if (!HospitalContext::hasHospital()) return;
    cards_ = Value::array();
    HospitalCall call = HospitalCall::cardListCall();
    call.succeeded = [this](const HospitalAnswer&, const Value& records) {
        cards_ = records;
        myTable_->reloadData();
    };
    // cards_ was emptied before the request, so a refusal leaves an empty table.
    call.refused = [this](const HospitalAnswer*, const std::string&) { myTable_->reloadData(); };
    call.start(shared_from_this());
}

std::int64_t QVKChangeUserViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(cards_.count());
}

pf::CGFloat QVKChangeUserViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    // Leaves 5 points above and below the label, which starts at 5 and is 95 high.
    return 105;
}

std::shared_ptr<pf::UITableViewCell> QVKChangeUserViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto [cell, label] = richTextCell(tableView, "cell_card_id", pf::CGRectMake(20, 5, screenWidth() - 30, 95), 3.6);
    label->setText(patientRowMarkup(cards_[static_cast<std::size_t>(ip.row)]));
    return cell;
}

void QVKChangeUserViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // The delegate is optional and is told before the pop; without one, a tap just closes the
    // screen.
    if (delegate_) delegate_->changeUser(cards_[static_cast<std::size_t>(ip.row)]);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
