/*
 * Shows the cards given at construction and hands a picked one to the delegate before leaving. The
 * add button pushes a form with the chooser as its delegate, so a new card comes back through
 * didFinishAddCardWithNewArrList; the list is not refreshed then. bindPickedCard stands apart from
 * the table: it is static, uses no chooser state, and builds its request from the card and the
 * shared HospitalContext.
 */
#include "registration/QVKSelCard.h"

#include <cstdlib>

#include "core/BarItems.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/ui/UIDevice.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"
#include "registration/RecordRequests.h"

namespace qv {

using pf::Value;

// A card whose sex is anything but "女", a missing value included, gets the blue name. The identity
// and phone numbers go through maskedNumber, while the card number is shown as it is.
std::string QVKSelCard::rowMarkup(const Value& card) {
    return pf::format(
        "<font size=17 color='%@'>%@</font><p><font size=15 color='#838383'>%@</font></p><p><font size=15 "
        "color='#636363'>%@</font></p><p><font size=15 color='#535353'>就诊卡：%@</font></p>",
        card["sex"] == "女" ? "#eb7300" : "#376eaa", card["patientName"], maskedNumber(card["idNo"]),
        maskedNumber(card["phoneNo"]), card["patientCard"]);
}

void QVKSelCard::bindPickedCard(const Value& card, std::shared_ptr<void> holder, std::function<void()> bound) {
    HospitalCall call = HospitalCall::cardCall("20102");
    // Read now rather than when the document is built, so a later change of HospitalContext does
    // not alter this request. These fill phoneNo and idNo; the card's own numbers go separately
    // into regPhoneNo and regIdNo.
    Value phone = HospitalContext::bandPhone(), idNo = HospitalContext::bandId(),
          hospitalId = HospitalContext::hospitalId();
    call.document = [=] {
        return HospitalCatalogue::row("20102", "QVKSelCard")
            .document(Value::dict({{"patientCard", card["patientCard"]},
                                   {"phoneNo", phone},
                                   {"hospitalId", hospitalId},
                                   {"idNo", idNo},
                                   {"regIdNo", card["idNo"]},
                                   {"regPhoneNo", card["phoneNo"]},
                                   {"patientName", card["patientName"]}}));
    };
    call.refused = HospitalCall::errorDesc();
    // Takes its own copy of `bound` before the original is moved into rereadWhenLost; in the
    // reverse order it could be left with an empty function and skip the callback.
    call.succeeded = [bound](const HospitalAnswer&, const Value&) {
        if (bound) bound();
    };
    // Not known: the bound cards are read again all the same.
    RecordRequests::rereadWhenLost(call, std::move(bound));
    call.start(std::move(holder));
}

void QVKSelCard::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTable_->setDataSource(self<QVKSelCard>());
    myTable_->setDelegate(self<QVKSelCard>());
    view()->addSubview(myTable_);
    setTitle("选择就诊卡");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(
        pf::UIBarButtonSystemItem::Add, pf::action(*this, "pushToAddCard", [this](const auto&) { pushToAddCard(); })));
}

void QVKSelCard::pushToAddCard() {
    auto form = std::make_shared<QVKAddCard>();
    form->setDelegate(self<QVKSelCard>());
    navigationController()->pushViewController(form, true);
}

// Without a delegate nothing happens and the chooser stays. The card list passed in is not used.
void QVKSelCard::didFinishAddCardWithNewArrList(const Value&) {
    if (!delegate_) return;
    delegate_->didBindPatient();
    // The closure holds the chooser itself, so it still exists when the delayed branch runs.
    auto self = this->self<QVKSelCard>();
    auto leave = [self] {
        if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
    };
    // Compared as a number, since as text "10.3" would sort before "8"; atof reads "10.3.1" as
    // 10.3.
    if (std::atof(pf::UIDevice::currentDevice()->systemVersion().c_str()) >= 8) leave();
    else pf::dispatchAfterMain(0.6, leave);
}

std::int64_t QVKSelCard::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrList_.count());
}

pf::CGFloat QVKSelCard::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) { return 105; }

pf::Value QVKSelCard::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return arrList_[static_cast<std::size_t>(ip.row)]["patientCard"];
}

std::shared_ptr<pf::UITableViewCell> QVKSelCard::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                const pf::NSIndexPath& ip) {
    // The label is 95 high from y 5, which leaves 5 below it in the row height of 105; change the
    // two together.
    auto [cell, label] = richTextCell(tableView, "cell_sel_card", pf::CGRectMake(20, 5, screenWidth() - 30, 95), 3.6);
    label->setText(rowMarkup(arrList_[static_cast<std::size_t>(ip.row)]));
    return cell;
}

void QVKSelCard::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (delegate_) delegate_->didSelectPatientCard(arrList_[static_cast<std::size_t>(ip.row)]);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace qv
