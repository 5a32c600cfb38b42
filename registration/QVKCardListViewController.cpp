/*
 * Shows a list of cards that three sources can change: the answer to a load, a swipe that deletes
 * a row, and the cards handed over by the bind screen. Each appearance starts a load, so several
 * can overlap; counters record how many are running and whether a hand-over has overtaken them.
 * Adding a card runs from the lookup screen through didGetCardList to the bind screen, which
 * returns its cards through getCardList. A deletion takes the row away at once and loads the list
 * again if the hospital did not carry it out.
 */
#include "registration/QVKCardListViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalRequests.h"
#include "registration/HospitalScreens.h"
#include "registration/RecordRequests.h"

namespace qv {

using pf::Value;

// Fills the five placeholders in order: name colour, name, card, id and phone. Only "女" gives the
// orange; any other value, or none, gives the blue. Id and phone are masked here, before they
// enter the text.
std::string QVKCardListViewController::rowMarkup(const Value& record) {
    return pf::format(
        "<font size=17 color='%@'>%@</font><font size=15 color='#9b9b9b'>\t就诊卡 %@</font><p><font size=15 "
        "color='#4a4a4a'>%@</font></p><p><font size=15 color='#4a4a4a'>%@</font></p><p></p>",
        record["sex"] == "女" ? "#eb7300" : "#66a4fe", record["patientName"], record["patientCard"],
        maskedNumber(record["idNo"]), maskedNumber(record["phoneNo"]));
}

void QVKCardListViewController::viewDidLoad() {
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    myTable_->setDataSource(self<QVKCardListViewController>());
    myTable_->setDelegate(self<QVKCardListViewController>());
    // An empty footer keeps a plain UITableView from drawing separator lines below the last card.
    myTable_->setTableFooterView(std::make_shared<pf::UIView>());
    view()->addSubview(myTable_);
    setTitle("就诊卡列表");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    navigationItem()->setRightBarButtonItem(AllMethod::getButtonBarItemWithTitle(
        "添加就诊卡", pf::action(*this, "addCard", [this](const auto&) { addCard(); })));
}

void QVKCardListViewController::viewWillAppear(bool) {
    setRootTabBarHidden(*this, true);
    searchCard();
}

void QVKCardListViewController::searchCard() {
    if (!HospitalContext::hasHospital()) return;
    // Counted only after the hospital check, so each increment is matched by the decrement in
    // ended.
    ++loading_;
    // Cards a bind hands over after this load was asked for are newer than
    // its answer, which may not have seen that bind yet: they stay.
    auto current = [this, handed = handed_] { return handed_ == handed; };
    HospitalCall call = HospitalCall::cardListCall();
    call.succeeded = [this, current](const HospitalAnswer&, const Value& records) {
        // An overtaken answer leaves the list alone but still counts as loaded. A waiting lookup
        // is then given arrList_, not the records, so it gets the handed-over cards in that case.
        if (current()) arrList_ = records;
        loaded_ = true;
        myTable_->reloadData();
        if (auto lookup = lookupBeforeLoad_.lock()) {
            dbArrays_ = arrList_;
            lookup->setDbArray(dbArrays_);
        }
    };
    // A refusal empties the list, unless cards were handed over since the load began.
    call.refused = [this, current](const HospitalAnswer*, const std::string&) {
        if (!current()) return;
        arrList_ = Value::array();
        myTable_->reloadData();
    };
    call.noAnswer = HospitalCall::alertWhy();
    call.ended = [this] {
        // The waiting lookup is forgotten only when no load is running and one has succeeded. If
        // all of them failed it stays registered, and a later load can still supply it.
        if (--loading_ == 0 && loaded_) lookupBeforeLoad_.reset();
    };
    call.start(shared_from_this());
}

void QVKCardListViewController::delAction(const Value& card) {
    HospitalCall call = HospitalCall::cardCall("20112");
    // The card is captured by value, because the caller erases its list entry right after this
    // method returns.
    call.document = [card] {
        return HospitalCatalogue::row("20112", "QVKCardListViewController")
            .document(Value::dict({{"patientCard", card["patientCard"]}, {"patientId", card["patientId"]}}));
    };
    call.succeeded = [this, card](const HospitalAnswer&, const Value&) {
        auto& list = arrList_.mutableArray();
        std::erase(list, card);
    };
    // A card the hospital kept, refusing or failing the deletion, shows
    // again: the list is loaded afresh after the message.
    auto reload = [this] { searchCard(); };
    call.refused = [reload](const HospitalAnswer* a, const std::string&) {
        reload();
        // The answer pointer can be null, in which case the error is shown with an empty text.
        pf::ProgressHUD::showErrorWithStatus(a ? a->desc() : std::string());
    };
    call.noAnswer = [reload](const std::string& why) {
        reload();
        HospitalCall::alertWhy()(why);
    };
    RecordRequests::rereadWhenLost(call, reload);
    call.start(shared_from_this());
}

void QVKCardListViewController::addCard() {
    dbArrays_ = arrList_;
    auto lookup = std::make_shared<QVKGetAccount>();
    lookup->setDbArray(dbArrays_);
    lookup->setDelegate(self<QVKCardListViewController>());
    lookup->setHidesBottomBarWhenPushed(true);
    // A lookup opened during a load, or before any has succeeded, may have received an incomplete
    // list, so it is remembered for the next answer. With loading_ at 0 and loaded_ true, it
    // already has what it needs.
    if (loading_ > 0 || !loaded_) lookupBeforeLoad_ = lookup;
    navigationController()->pushViewController(lookup, true);
}

void QVKCardListViewController::didGetCardList(const Value& found, const Value& dbArray) {
    auto bind = std::make_shared<QVKAddCardViewController>(found);
    bind->setDelegate(self<QVKCardListViewController>());
    bind->setDbArray(dbArray);
    // Written with this-> because the new local variable hides the member template of the same
    // name.
    auto self = this->self<QVKCardListViewController>();
    // The closure owns both screens, so they live until it runs. If this screen has left the
    // navigation stack by then, there is no navigation controller and nothing is pushed.
    pf::RunLoop::main().after(0.75, [self, bind] {
        if (auto nav = self->navigationController()) nav->pushViewController(bind, true);
    });
}

void QVKCardListViewController::getCardList(const Value& cards) {
    // Marks running loads as overtaken: one that began with handed_ at 0 now finds 1 and leaves
    // these cards in place.
    ++handed_;
    arrList_ = cards;
    myTable_->reloadData();
}

std::int64_t QVKCardListViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrList_.count());
}

pf::CGFloat QVKCardListViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 105;
}

Value QVKCardListViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return arrList_[static_cast<std::size_t>(ip.row)]["patientCard"];
}

std::shared_ptr<pf::UITableViewCell> QVKCardListViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto [cell, label] = richTextCell(tableView, "cell_card_list", pf::CGRectMake(20, 5, screenWidth() - 30, 95), 3.6);
    if (static_cast<std::size_t>(ip.row) >= arrList_.count()) return cell;
    label->setText(rowMarkup(arrList_[static_cast<std::size_t>(ip.row)]));
    pf::CGRect f = label->frame();
    label->setFrame(pf::CGRectMake(f.origin.x, f.origin.y, f.size.width, label->optimumSize().height));
    // 52.5 is half the row height of 105, so the text is centred vertically: a text 75 high runs
    // from 15 to 90. This must follow setFrame, which moves the centre when it changes the height.
    label->setCenter(pf::CGPointMake(label->center().x, 52.5));
    return cell;
}

std::string QVKCardListViewController::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath&) {
    return "删除";
}

void QVKCardListViewController::tableViewCommitEditingStyle(pf::UITableView& tableView,
                                                            pf::UITableViewCellEditingStyle style,
                                                            const pf::NSIndexPath& ip) {
    if (style != pf::UITableViewCellEditingStyle::Delete) return;
    std::size_t row = static_cast<std::size_t>(ip.row);
    if (row >= arrList_.count()) return;
    // The request is made while the record is still in the list, as delAction receives a reference
    // to it.
    delAction(arrList_[row]);
    auto& list = arrList_.mutableArray();
    // The record must go before the row does: UITableView checks the new row count against the
    // data source, so after deleting one of 3 rows it expects 2.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(row));
    tableView.deleteRowsAtIndexPaths({ip}, pf::UITableViewRowAnimation::Fade);
}

}  // namespace qv
