/*
 * Shows a list of unpaid visits and charges the chosen ones to the card account. getOPAList()
 * fills arrList_; the radio buttons, the row toggles and the select-all button write
 * selectedArray_, and inListOrder() turns that choice into what is charged. From there
 * payClicked() and confirmToPay() use the window inside this screen, while payAction() hands the
 * choice to a pop-up; both report back to showSettlement() or reloadAfterStop(), which clear the
 * choice and ask for the list again. charging_ blocks a second charge from this screen while the
 * window's charge runs.
 */
#include "registration/OPAdmInfo.h"

#include <algorithm>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "registration/CardAccountCharge.h"
#include "registration/ChargedList.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalScreens.h"
#include "registration/QWZPayTableViewCell.h"
#include "registration/QWZPayViewController.h"
#include "registration/TarCateItem.h"

namespace qv {

using pf::Value;

namespace {
// Base of the row containers' tags: row 0 has 100, row 3 has 103. btnSelOneClicked() subtracts it
// to get the row back, so both sides must use this constant.
constexpr std::int64_t kContainerTag = 100;
constexpr const char* kNoVisits = "没有待缴费的就诊记录";
constexpr const char* kListFailed = "获取失败";

// Finds a row by == on the whole value, not by admId, so a visit whose fields changed in a new
// list no longer counts as chosen.
bool holds(const Value& list, const Value& row) {
    const auto& a = list.arrayValue();
    return std::find(a.begin(), a.end(), row) != a.end();
}
// Adds a missing row, removes a present one.
void toggle(Value& list, const Value& row) {
    auto& a = list.mutableArray();
    auto it = std::find(a.begin(), a.end(), row);
    if (it == a.end()) a.push_back(row);
    else a.erase(it);
}
// The chosen rows in the order of the list.
Value inListOrder(const Value& list, const Value& chosen) {
    // With a list of A, B, C and a choice made as C, A, the result is A, C. A chosen row the list
    // no longer has is left out, so it is not charged.
    Value out = Value::array();
    for (const Value& row : list.arrayValue())
        if (holds(chosen, row)) out.addObject(row);
    return out;
}
}  // namespace

void OPAdmInfo::loadView() {
    pf::UIViewController::loadView();
    pf::CGFloat W = screenWidth(), H = view()->bounds().size.height;
    myTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 50));
    myTable_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    myTable_->setTableFooterView(std::make_shared<pf::UIView>());
    view()->addSubview(myTable_);
    noReLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 100, W, 40));
    noReLabel_->setText(kNoVisits);
    noReLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    noReLabel_->setTextColor(RGB(150, 150, 150));
    view()->addSubview(noReLabel_);
    selectAllButton_ = actionButton(*view(), "全选", pf::CGRectMake(10, H - 46, 90, 42), [this] { selAll(); });
    buttonPay_ =
        actionButton(*view(), "卡帐户支付", pf::CGRectMake(110, H - 46, W - 120, 42), [this] { payClicked(); });
    // The bottom bar stays at the bottom of the laid-out view.
    selectAllButton_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleTopMargin);
    buttonPay_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleTopMargin | pf::UIViewAutoresizingFlexibleWidth);
    buildPayWindow();
}

// The window is built here once and kept off the screen; payClicked() adds it to the view, and
// cancelToPay() or reloadAfterStop() takes it out, so its controls live on between uses.
void OPAdmInfo::buildPayWindow() {
    pf::CGFloat w = screenWidth() - 40;
    payWindow_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, w, 180));
    payWindow_->setBackgroundColor(pf::UIColor::whiteColor());
    payWindow_->layer()->borderColor = RGB(216, 216, 216);
    payWindow_->layer()->borderWidth = 0.5;
    moneyLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(20, 15, w - 40, 30));
    moneyLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    moneyLabel_->setTextColor(RGB(255, 85, 151));
    payWindow_->addSubview(moneyLabel_);
    payPasswordTF_ = CardAccountCharge::passwordField(pf::CGRectMake(20, 60, w - 40, 40));
    payPasswordTF_->addTarget(
        pf::action(*this, "closeDoneEdit:", [this](const auto&) { payPasswordTF_->resignFirstResponder(); }),
        pf::UIControlEventEditingDidEndOnExit);
    payWindow_->addSubview(payPasswordTF_);
    // On a screen 320 wide, w is 280 and half is 110: the buttons span 20 to 130 and 150 to 260,
    // with 20 points at the edges and between them.
    const pf::CGFloat half = (w - 60) / 2;
    cancelButton_ = actionButton(*payWindow_, "取消", pf::CGRectMake(20, 120, half, 44), [this] { cancelToPay(); });
    confirmButton_ =
        actionButton(*payWindow_, "确认支付", pf::CGRectMake(40 + half, 120, half, 44), [this] { confirmToPay(); });
}

void OPAdmInfo::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("自助缴费");
    view()->setBackgroundColor(RGB(247, 247, 247));
    setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    auto pay = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    pay->setFrame(pf::CGRectMake(0, 0, 55, 50));
    pay->setTitle("缴费", pf::UIControlStateNormal);
    pay->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    pay->addTarget(pf::action(*this, "payAction:", [this](const auto&) { payAction(); }), pf::UIControlEventTouchDown);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(pay));
    buttonPay_->setImage(pf::UIImage::imageNamed("btn_pay_h"), pf::UIControlStateHighlighted);
    // Hidden until an answer comes, so the screen does not claim there are no visits while it is
    // still asking.
    noReLabel_->setHidden(true);
    arrList_ = Value::array();
    selectedArray_ = Value::array();
    myTable_->setDataSource(self<OPAdmInfo>());
    myTable_->setDelegate(self<OPAdmInfo>());
    getOPAList();
    auto tap = std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "dismissPopup", [this](const auto&) { dismissPopup(); }));
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(self<OPAdmInfo>());
    view()->addGestureRecognizer(tap);
}

// Asks for the visits afresh. arrList_ is emptied at once, but the table is reloaded only when an
// answer or a failure arrives.
void OPAdmInfo::getOPAList() {
    arrList_ = Value::array();
    HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row("20601", "OPAdmInfo"));
    call.label = "get_lisreport";
    call.status = "正在获取信息...";
    noReLabel_->setHidden(true);
    // A refusal, an unreadable answer and none at all (a failed transport, a
    // stall ended by its time-out) are said alike, in the overlay and in
    // place of the list, which is not left to read as empty.
    call.refused = [this](const HospitalAnswer*, const std::string&) { listFailed(); };
    call.onLoadFailure([this] { listFailed(); });
    // The rows come to the main queue whole.
    call.succeeded = [this](const HospitalAnswer&, const Value& visits) {
        arrList_ = visits;
        // The label may still hold the failure text of an earlier try, so it is set again before
        // it can be shown.
        noReLabel_->setText(kNoVisits);
        noReLabel_->setHidden(arrList_.count() > 0);
        myTable_->reloadData();
    };
    // The call holds the screen while it runs, which keeps the bare this in the handlers above
    // valid.
    call.start(shared_from_this());
}

void OPAdmInfo::listFailed() {
    pf::ProgressHUD::showErrorWithStatus(kListFailed);
    noReLabel_->setText(kListFailed);
    noReLabel_->setHidden(false);
    // arrList_ was emptied when the request began, so this reload takes the old rows away.
    myTable_->reloadData();
}

std::int64_t OPAdmInfo::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrList_.count());
}

pf::CGFloat OPAdmInfo::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) { return 57; }

std::shared_ptr<pf::UITableViewCell> OPAdmInfo::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                               const pf::NSIndexPath& ip) {
    // The identifier carries the row number, so a reused cell returns to the row it was made for.
    // The tags and the row captured in the actions below depend on that; with one shared
    // identifier a button would toggle another visit.
    std::string id = pf::format("CellID%d", ip.row);
    auto cell = std::dynamic_pointer_cast<QWZPayTableViewCell>(tableView.dequeueReusableCellWithIdentifier(id));
    std::int64_t row = ip.row;
    if (!cell) {
        cell = std::make_shared<QWZPayTableViewCell>(id);
        cell->radioButton->setTag(row + 1);
        cell->radioButton->addTarget(
            pf::action(*this, "cellSelect:", [this, row](const auto&) { cellSelect(row + 1); }),
            pf::UIControlEventTouchDown);
        // The toggle of the pay window's choice, in its row container.
        auto container = std::make_shared<pf::UIView>(pf::CGRectMake(screenWidth() - 105, 36, 95, 20));
        container->setTag(kContainerTag + row);
        auto choose = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        choose->setFrame(pf::CGRectMake(0, 0, 95, 20));
        choose->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Right);
        choose->titleLabel()->setFont(pf::UIFont::systemFontOfSize(13));
        choose->setTitleColor(RGB(156, 172, 242), pf::UIControlStateNormal);
        choose->addTarget(
            pf::action(*this, "btnSelOneClicked:", [this, row](const auto&) { btnSelOneClicked(kContainerTag + row); }),
            pf::UIControlEventTouchUpInside);
        container->addSubview(choose);
        cell->contentView()->addSubview(container);
    }
    Value r = arrList_[static_cast<std::size_t>(row)];
    cell->departmentLabel->setText(r["departmentName"].description());
    cell->dateLabel->setText(r["admDate"].description());
    cell->priceLabel->setText(pf::format("￥%@", r["needAmt"]));
    cell->radioButton->setImage(
        pf::UIImage::imageNamed(holds(selectedArray_, r) ? "btn_pay_selected" : "btn_pay_unselected"),
        pf::UIControlStateNormal);
    // The container is found by its tag and the button is its first subview; another view placed
    // ahead of the button would be taken instead and the title left as it was.
    if (auto container = cell->contentView()->viewWithTag(kContainerTag + row))
        if (auto choose = std::dynamic_pointer_cast<pf::UIButton>(container->subviews().front()))
            choose->setTitle(holds(selectedArray_, r) ? "已选 ✓" : "选择", pf::UIControlStateNormal);
    return cell;
}

void OPAdmInfo::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    auto categories = std::make_shared<TarCateItem>(arrList_[static_cast<std::size_t>(ip.row)]);
    navigationController()->pushViewController(categories, true);
    tableView.deselectRowAtIndexPath(ip, true);
}

// Turns the radio button's tag back into a row: tag 1 is row 0. Tag 0 would wrap to a huge
// unsigned number, and the range test drops it, as it does a tap that comes while the list is
// empty during a reload.
void OPAdmInfo::cellSelect(std::int64_t tag) {
    std::size_t row = static_cast<std::size_t>(tag - 1);
    if (row >= arrList_.count()) return;
    toggle(selectedArray_, arrList_[row]);
    myTable_->reloadRowsAtIndexPaths({pf::NSIndexPath::indexPathForRow(static_cast<std::int64_t>(row), 0)},
                                     pf::UITableViewRowAnimation::None);
}

// Takes the whole list, whatever was chosen before. Pressing it again does not clear the choice.
void OPAdmInfo::selAll() {
    selectedArray_ = arrList_;
    myTable_->reloadData();
}

// Works on the same choice as cellSelect() but from the container's tag: 102 gives row 2.
// Reloading the row redraws both of its controls.
void OPAdmInfo::btnSelOneClicked(std::int64_t containerTag) {
    std::size_t row = static_cast<std::size_t>(containerTag - kContainerTag);
    if (row >= arrList_.count()) return;
    toggle(selectedArray_, arrList_[row]);
    myTable_->reloadRowsAtIndexPaths({pf::NSIndexPath::indexPathForRow(static_cast<std::int64_t>(row), 0)},
                                     pf::UITableViewRowAnimation::None);
}

void OPAdmInfo::payClicked() {
    if (charging_) return;
    if (selectedArray_.count() == 0) {
        pf::ProgressHUD::showErrorWithStatus("未选中支付项");
        return;
    }
    allMoney_ = CardAccountCharge::total(inListOrder(arrList_, selectedArray_));
    pf::CGRect f = payWindow_->frame();
    // The window is centred across the screen and around a third of its height: at 320 by 480 with
    // a 280 by 180 window, the origin is (20, 70).
    f.origin = pf::CGPointMake(screenWidth() / 2 - f.size.width / 2, screenHeight() / 3 - f.size.height / 2);
    payWindow_->setFrame(f);
    moneyLabel_->setText(CardAccountCharge::shownTotal(inListOrder(arrList_, selectedArray_)));
    confirmButton_->setEnabled(CardAccountCharge::payable(inListOrder(arrList_, selectedArray_)));
    view()->addSubview(payWindow_);
}

void OPAdmInfo::confirmToPay() {
    if (charging_ || !CardAccountCharge::payable(inListOrder(arrList_, selectedArray_))) return;
    // Set before the charge starts, so a second tap returns at the test above. The buttons are
    // switched off as well, the pay button included, until the charge ends.
    charging_ = true;
    for (auto& c : {confirmButton_, cancelButton_, buttonPay_}) c->setUserInteractionEnabled(false);
    std::string password = payPasswordTF_->text();
    payPasswordTF_->resignFirstResponder();
    auto weak = weakSelf<OPAdmInfo>();
    CardAccountCharge::start(CardAccountCharge::Way::PayWindow, inListOrder(arrList_, selectedArray_),
                             std::move(password), shared_from_this(),
                             {.settled =
                                  [weak](const Value& records) {
                                      if (auto s = weak.lock()) s->showSettlement(records);
                                  },
                              .stopped =
                                  [weak] {
                                      if (auto s = weak.lock()) s->reloadAfterStop();
                                  },
                              .ended =
                                  [weak] {
                                      // charging_ returns to false nowhere else, so the window's
                                      // buttons stay off until this handler runs.
                                      auto s = weak.lock();
                                      if (!s) return;
                                      s->charging_ = false;
                                      for (auto& c : {s->confirmButton_, s->cancelButton_, s->buttonPay_})
                                          c->setUserInteractionEnabled(true);
                                  }});
}

void OPAdmInfo::cancelToPay() {
    if (charging_) return;
    payWindow_->removeFromSuperview();
}

// Reached from the window and from the pop-up alike. The reload starts first, so the list is being
// renewed beneath the screen pushed here.
void OPAdmInfo::showSettlement(const Value& records) {
    // The paid visits leave the list, so none is offered for paying twice.
    reloadAfterStop();
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<ChargedList>(records), true);
}

void OPAdmInfo::reloadAfterStop() {
    payWindow_->removeFromSuperview();
    payPasswordTF_->setText("");
    // Visits left unpaid can come back equal to the old rows; with the old choice kept they would
    // still show as chosen.
    selectedArray_ = Value::array();
    getOPAList();
}

// One pop-up at a time, and none during a charge from the window. The pop-up gets the choice as it
// is now, with the price worked out from the same rows, so the two agree.
void OPAdmInfo::payAction() {
    if (charging_ || popupShowed()) return;
    Value chosen = inListOrder(arrList_, selectedArray_);
    auto popup = std::make_shared<QWZPayViewController>();
    popup->setPrice(CardAccountCharge::shownTotal(chosen));
    popup->setVisits(chosen);
    auto weak = weakSelf<OPAdmInfo>();
    popup->setSettled([weak](const Value& records) {
        if (auto s = weak.lock()) s->showSettlement(records);
    });
    popup->setStopped([weak] {
        if (auto s = weak.lock()) s->reloadAfterStop();
    });
    pf::UIViewController_Popup::presentPopupViewController(self<OPAdmInfo>(), popup, true);
    // The window stands in the middle of the screen, not at its top.
    pf::CGRect b = view()->bounds();
    popup->view()->setCenter(pf::CGPointMake(pf::CGRectGetMidX(b), pf::CGRectGetMidY(b)));
}

bool OPAdmInfo::popupShowed() const { return pf::UIViewController_Popup::popupViewController(*this) != nullptr; }

void OPAdmInfo::dismissPopup() {
    auto popup = pf::UIViewController_Popup::popupViewController(*this);
    if (!popup) return;
    // A charge under way keeps its pop-up.
    if (auto pay = std::dynamic_pointer_cast<QWZPayViewController>(popup); pay && pay->isCharging()) return;
    pf::UIViewController_Popup::dismissPopupViewControllerAnimated(self<OPAdmInfo>(), true);
}

// Decides which touches reach the dismissing tap. With a pop-up up, a touch inside it is refused
// and one outside, even on a row, goes on to dismissPopup(). With none up, touches on the table
// are refused; others pass, and dismissPopup() finds nothing to close.
bool OPAdmInfo::gestureRecognizerShouldReceiveTouch(pf::UIGestureRecognizer&, const pf::UITouch& touch) {
    // Touches inside the pop-up are its own.
    auto popup = pf::UIViewController_Popup::popupViewController(*this);
    auto view = touch.view.lock();
    if (popup && view && popup->isViewLoaded() && view->isDescendantOfView(popup->view().get())) return false;
    // A row's content takes the tap only while a pop-up is shown.
    if (view && !popupShowed() && view->isDescendantOfView(myTable_.get())) return false;
    return true;
}

}  // namespace qv
