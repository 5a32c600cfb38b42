/*
 * Lists the signed-in user's orders in three kinds picked by a segmented control: medicine orders
 * and consultations share one table under a strip of three status buttons, and appointments have a
 * table of their own. A choice sets the flags isAdviceOrder_, isAppointOrder_ and flag_, then a
 * load method sends a request whose answer returns to afOperationAndObject and is routed by its
 * tag. List answers fill the arrays the tables read, while answers to row buttons read the first
 * page of that kind again. The flags decide which array each table method indexes, so changing
 * them goes with a reload of the table.
 */
#include "orders/QVKAdviceAndMedinceViewController.h"

#include <utility>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/BlockObject.h"
#include "core/Look.h"
#include "core/MoneyText.h"
#include "core/PaymentConfirmation.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "core/SuccessfulAnswer.h"
#include "orders/OrderMoney.h"
#include "orders/QVKFilterViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/kit/RefreshFooter.h"
#include "platform/ui/kit/RefreshHeader.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "platform/ui/kit/UIViewHelpers.h"
#include "widgets/OrderViews.h"

namespace qv {

using pf::Value;

namespace {

// The bill a to-pay row's order is paid under (PaymentConfirmation): while
// it is being confirmed, the row offers neither paying nor cancelling it.
std::string rowBill(const Value& order, bool advice) {
    // The two kinds name their bill differently, a consultation by its id and a medicine order by
    // its order number. The rows and orderAction both ask here, so a row drawn as pending and a
    // tap refused as pending mean the same bill.
    return advice ? consultBill(order["id"]) : medicineBill(orderText(order["orderNo"]));
}

// The figure a row's 合计 shows and its money buttons (去支付, 申请退款) act
// on: a consultation's service cost, a medicine order's shareAmount; none
// where it is not an amount to pay.
std::optional<Fen> rowFigure(const Value& order, bool advice) {
    return payableFen(order[advice ? "service_cost" : "shareAmount"]);
}
// Paying a consultation, asking for its refund and paying a medicine order. rowButton's live
// argument and the guard in orderAction both depend on this list, so a new button that moves money
// has to be added here to be held back over an unreadable figure. Cancelling, deleting and
// logistics work whatever the figure says.
bool actsOnRowFigure(std::int64_t tag) { return tag == 30002 || tag == 30003 || tag == 60002; }
// A 合计 of nothing reads "0".
std::string rowTotalText(Fen fen) { return fen > 0 ? yuanText(fen) : std::string("0"); }

// What such a row shows in place of its buttons.
std::shared_ptr<pf::UILabel> pendingLabel(pf::CGFloat y) {
    // The caller gives the top its own row's buttons would have, 117 for a consultation and 13 for
    // a medicine order, so the label stands exactly where they stood.
    return orderLabel(pf::CGRectMake(screenWidth() - 160, y, 150, 28), PaymentConfirmation::kPending, 13, grey(140),
                      pf::NSTextAlignment::Right);
}

}  // namespace

namespace {

// These must stay consecutive and in the order of the status lists: flag_ is a button's tag less
// the first one, so 10003 gives 2, the third list.
constexpr std::int64_t kStatusTags[] = {10001, 10002, 10003};
constexpr std::int64_t kIndicatorTag = 10004;
// The position counts as well as the text: showSegment takes 1 for consultations and 2 for
// appointments, and the shownSegment property looks a title up here and uses its index.
constexpr const char* kSegmentTitles[] = {"药品订单", "咨询订单", "预约订单"};
const pf::UIColor kOrange = RGB(234, 111, 54);
const pf::UIColor kBlue = RGB(77, 187, 254);
// The status buttons take 35 of this and the sliding indicator the 5 below them.
constexpr pf::CGFloat kStripHeight = 40;

// A text value as shown: a non-text shows as the empty text.
std::string shown(const Value& v) { return v.isString() ? v.str() : std::string(); }

// The general title stands in only when both parts are empty or not text; with either one present,
// both go into the larger and the grey part.
std::string titleMarkup(const Value& name, const Value& sub) {
    if (shown(name).empty() && shown(sub).empty()) return pf::format("<font size=15>%@</font>", "全部科室");
    return pf::format("<font size=17>%@</font><font size=15 color='#8C8C8C'>-%@</font>", shown(name), shown(sub));
}

std::shared_ptr<pf::RichTextLabel> richLabel(const pf::CGRect& frame, const std::string& markup) {
    auto label = std::make_shared<pf::RichTextLabel>(frame);
    label->setText(markup);
    return label;
}

}  // namespace

void QVKAdviceAndMedinceViewController::viewDidLoad() {
    // A wallet's word about a payment shown pending: the orders are read
    // again, at once while they show, else as they next appear (which reads
    // them anyway).
    PaymentConfirmation::watch(*this, [weak = weakSelf<QVKAdviceAndMedinceViewController>()] {
        // loadData reads only consultations or medicine orders, so nothing is done while the
        // appointments show. The weak reference lets the screen go while a payment is still being
        // confirmed.
        if (auto self = weak.lock(); self && self->isVisible() && !self->isAppointOrder_) self->loadData();
    });
    pf::CGFloat W = screenWidth(), H = screenHeight();
    view()->setBackgroundColor(grey(240));
    // Three empty arrays each, so that indexing by flag_, 0 to 2, finds an array before the first
    // answer has come.
    adviceLists_ = medicineLists_ = StatusLists{Value::array(), Value::array(), Value::array()};

    segments_ = std::make_shared<pf::UISegmentedControl>(
        std::vector<std::string>(std::begin(kSegmentTitles), std::end(kSegmentTitles)));
    segments_->setFrame(pf::CGRectMake(0, 0, 150, 30));
    segments_->setTintColor(pf::UIColor::whiteColor());
    segments_->setSelectedSegmentIndex(0);
    segments_->addTarget(pf::action(*this, "segControlAction:",
                                    [this](const auto&) { segControlAction(segments_->selectedSegmentIndex()); }),
                         pf::UIControlEventValueChanged);
    navigationItem()->setTitleView(segments_);
    filterButton_ =
        orderButton(pf::CGRectMake(0, 0, 50, 50), "筛选", 9999, [this](const auto&) { rightNavItemAction(); });
    // One button with two titles: its selected state is also the record of whether the filter is
    // open, which rightNavItemAction flips and showFilterButton reads.
    filterButton_->setTitle("收起", pf::UIControlStateSelected);
    filterButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    filterButton_->setHidden(true);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(filterButton_));
    auto tap = std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "dismissPopup", [this](const auto&) { dismissPopup(); }));
    // The recognizer covers the whole view; as its delegate, the screen lets it see touches only
    // while the filter is up, so rows and buttons keep their taps the rest of the time.
    tap->setDelegate(self<QVKAdviceAndMedinceViewController>());
    view()->addGestureRecognizer(tap);

    // Between the strip of status buttons and the tab bar.
    pf::CGFloat tableHeight = H - 64 - 49 - kStripHeight;
    // On a screen 568 high this table gets 568 - 64 - 49 - 40 = 415. The appointments have no
    // status strip above them, so their table starts at 0 and is 455 high.
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, kStripHeight, W, tableHeight));
    appointTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 64 - 49));
    for (auto& table : {myTableView_, appointTableView_}) {
        table->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
        table->setBackgroundColor(grey(240));
        table->setDataSource(self<QVKAdviceAndMedinceViewController>());
        table->setDelegate(self<QVKAdviceAndMedinceViewController>());
        view()->addSubview(table);
    }
    // Each table needs its own header and footer, but both pairs call the same two methods, which
    // tell by isAppointOrder_ what to read.
    header_ = AllMethod::initRefreshControlWithScrollView(
        myTableView_, pf::action(*this, "refresh", [this](const auto&) { refresh(); }));
    appointHeader_ = AllMethod::initRefreshControlWithScrollView(
        appointTableView_, pf::action(*this, "refresh", [this](const auto&) { refresh(); }));
    footer_ = std::make_shared<pf::RefreshFooter>();
    footer_->setRefreshingTarget(pf::action(*this, "loadMore", [this](const auto&) { loadMore(); }));
    myTableView_->setRefreshFooter(footer_);
    appointFooter_ = std::make_shared<pf::RefreshFooter>();
    appointFooter_->setRefreshingTarget(pf::action(*this, "loadMore", [this](const auto&) { loadMore(); }));
    appointTableView_->setRefreshFooter(appointFooter_);
    // Hidden to match the segment selected at the start, the medicine orders.
    appointTableView_->setHidden(true);

    const char* titles[] = {"待付款", "已付款", "已完成"};
    for (int i = 0; i < 3; ++i) {
        auto button = orderButton(pf::CGRectMake(W / 3 * i, 0, W / 3, 35), titles[i], kStatusTags[i],
                                  [this](const auto& b) { topButtonAction(b->tag()); });
        button->setBackgroundColor(pf::UIColor::whiteColor());
        button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
        button->setTitleColor(grey(65), pf::UIControlStateNormal);
        button->setTitleColor(kBlue, pf::UIControlStateSelected);
        button->setSelected(i == 0);
        statusButtons_.push_back(button);
        view()->addSubview(button);
    }
    indicator_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 35, W / 3, 5));
    indicator_->setBackgroundColor(kBlue);
    indicator_->setTag(kIndicatorTag);
    view()->addSubview(indicator_);

    // Added after the tables, and so in front of them: shown, it covers the list area below the
    // strip, and it takes taps itself to read again.
    auto empty = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, kStripHeight, W, tableHeight));
    empty->setImage(pf::UIImage::imageNamed("pic_data_empty"));
    empty->setContentMode(pf::UIViewContentMode::Center);
    empty->setBackgroundColor(pf::UIColor::whiteColor());
    empty->setUserInteractionEnabled(true);
    empty->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "loadData", [this](const auto&) { loadData(); })));
    empty->setHidden(true);
    emptImageView_ = empty;
    view()->addSubview(emptImageView_);
    unreadableNote_ =
        listUnreadableNote(empty->frame(), pf::action(*this, "refresh", [this](const auto&) { refresh(); }));
    view()->addSubview(unreadableNote_);
    observers_.add(kUserSignedOutNotification, [this](const pf::NSNotification&) { forgetUser(); });
    // Left to the end because showSegment touches the filter button, the status strip, both tables
    // and the empty and unreadable views, which must all exist. Nothing is loaded here, as the
    // appearance that follows reads the list. The exchange puts back -1, meaning nothing asked, so
    // the wish is met once.
    if (segmentAsked_ >= 0) showSegment(std::exchange(segmentAsked_, -1), false);
}

// Empties what was read for the user who left and puts the page counters back to their start, so
// the next user finds none of it. An answer still on its way is not stopped here;
// afOperationAndObject drops it because its user is no longer the current one. The segment and
// status chosen stay.
void QVKAdviceAndMedinceViewController::forgetUser() {
    advicePageNumber_ = medincePageNumber_ = appointPageNumber_ = 1;
    adviceTotalPageNumber_ = medinceTotalPageNumber_ = appointTotalPageNumber_ = 0;
    adviceTotals_ = medinceTotals_ = 0;
    totalAdviceArr_ = currentArr_ = totalMedinceArr_ = currentMedinceArr_ = totalAppointArr_ = Value::array();
    adviceLists_ = medicineLists_ = StatusLists{Value::array(), Value::array(), Value::array()};
    myTableView_->reloadData();
    appointTableView_->reloadData();
    unreadableNote_->setHidden(true);
}

// The shown kind is read again on each appearance, so a payment, rating or cancellation made on a
// pushed screen is seen on return.
void QVKAdviceAndMedinceViewController::viewWillAppear(bool) {
    setRootTabBarHidden(*this, false);
    if (isAppointOrder_) {
        appointPageNumber_ = 1;
        loadAppointList();
    } else {
        loadData();
    }
}

// send puts the spinner up for every request; without this it would stay over the next screen
// until a slow answer arrived.
void QVKAdviceAndMedinceViewController::viewWillDisappear(bool) { pf::ProgressHUD::dismiss(); }

// A guard for what the user taps: without a user id it opens the login screen and returns false,
// and the caller must then stop. Nothing resumes the tap after the login.
bool QVKAdviceAndMedinceViewController::requireUser() {
    if (!SignedInUserRecord::userIdText().empty()) return true;
    pushScreenNamed(navigationController(), "QVKLoginCtrl", {}, true);
    return false;
}

// Every request of this screen leaves through here. The tag decides which branch of
// afOperationAndObject takes the answer, and object comes back beside it; the list reads put the
// asking user's id there.
void QVKAdviceAndMedinceViewController::send(const std::string& url, long method, long tag, const Value& object) {
    pf::ProgressHUD::show();
    AllMethod::postData(Value(), shared_from_this(), url, method, tag, object, true);
}

// Serves the two kinds that share myTableView_; callers that may be showing appointments test
// isAppointOrder_ first or use loadAppointList.
void QVKAdviceAndMedinceViewController::loadData() {
    if (isAdviceOrder_) loadAdviceList();
    else loadOrderList();
}

// The empty picture and the unreadable note are taken away while the read runs; the answer decides
// anew which of them shows. The filter codes apply to this kind alone.
void QVKAdviceAndMedinceViewController::loadAdviceList() {
    showListState(ListState::Rows);
    send(adviceListURL(advicePageNumber_, filterType_), AllMethod::GET, kAdviceListTag, SignedInUserRecord::userId());
}

void QVKAdviceAndMedinceViewController::loadOrderList() {
    showListState(ListState::Rows);
    send(medicineListURL(medincePageNumber_), AllMethod::GET, kMedicineListTag, SignedInUserRecord::userId());
}

void QVKAdviceAndMedinceViewController::loadAppointList() {
    showListState(ListState::Rows);
    send(appointListURL(appointPageNumber_), AllMethod::GET, kAppointListTag, SignedInUserRecord::userId());
}

// Lets another screen choose the segment by its title. Before the view is loaded there are no
// controls to change, so only the index is kept for viewDidLoad to use; a title that matches none
// of the three changes nothing.
const PropertyTable<QVKAdviceAndMedinceViewController>& QVKAdviceAndMedinceViewController::propertyTable() {
    static const PropertyTable<QVKAdviceAndMedinceViewController> table{
        {"shownSegment", [](QVKAdviceAndMedinceViewController& s, const Value& title) {
             for (std::int64_t i = 0; i < static_cast<std::int64_t>(std::size(kSegmentTitles)); ++i) {
                 if (!(title == kSegmentTitles[i])) continue;
                 if (!s.isViewLoaded()) s.segmentAsked_ = i;
                 // Shown now only when the tab is on screen; else its coming
                 // appearance reads the list.
                 else s.showSegment(i, s.view()->window() != nullptr);
             }
         }}};
    return table;
}

// The user's own tap needs a login and reads at once. A segment asked for by property goes
// straight to showSegment, without sending anyone to the login from here.
void QVKAdviceAndMedinceViewController::segControlAction(std::int64_t segment) {
    if (!requireUser()) return;
    showSegment(segment, true);
}

// Puts the screen in one of the three kinds, starting at the first status. The kind flags are set
// before anything is dropped or loaded, because dropShownRows and topButtonAction pick their list
// by them. With load false the views are set up alone, and the coming appearance reads the list.
void QVKAdviceAndMedinceViewController::showSegment(std::int64_t segment, bool load) {
    segments_->setSelectedSegmentIndex(segment);
    flag_ = 0;
    bool appoint = segment == 2;
    isAppointOrder_ = appoint;
    isAdviceOrder_ = segment == 1;
    showFilterButton(segment == 1);
    myTableView_->setHidden(appoint);
    appointTableView_->setHidden(!appoint);
    for (auto& b : statusButtons_) b->setHidden(appoint);
    indicator_->setHidden(appoint);
    if (appoint) {
        showListState(ListState::Rows);
        if (load) loadAppointList();
        // The requests already held are drawn while the new read runs; the two other kinds start
        // from an emptied list instead.
        appointTableView_->reloadData();
        return;
    }
    dropShownRows();
    // topButtonAction does the rest for a load: it selects the first status button, asks for the
    // top of the list, sends the read and slides the indicator back.
    if (load) return topButtonAction(kStatusTags[0]);
    // The same state without the read and without the animation; flag_ is already 0 from above.
    for (auto& b : statusButtons_) b->setSelected(b->tag() == kStatusTags[0]);
    listFromTop_ = true;
    pf::CGRect f = indicator_->frame();
    f.origin.x = 0;
    indicator_->setFrame(f);
}

// rightNavItemAction is a toggle, so it is called only while the button is selected; called on a
// closed filter it would open it.
void QVKAdviceAndMedinceViewController::showFilterButton(bool shown) {
    // Hiding it closes a shown filter first.
    if (!shown && filterButton_->isSelected()) rightNavItemAction();
    filterButton_->setHidden(!shown);
}

// The selected state is flipped first and the rest follows the new state: unselected now means the
// filter was open and has to go, selected means a new one is built, starting from the codes last
// chosen.
void QVKAdviceAndMedinceViewController::rightNavItemAction() {
    filterButton_->setSelected(!filterButton_->isSelected());
    auto me = self<QVKAdviceAndMedinceViewController>();
    if (!filterButton_->isSelected()) {
        pf::UIViewController_Popup::dismissPopupViewControllerAnimated(me, false);
        setRootTabBarHidden(*this, false);
        return;
    }
    auto filter = std::make_shared<QVKFilterViewController>();
    filter->setType(filterType_);
    std::weak_ptr<QVKAdviceAndMedinceViewController> weak = me;
    // The weak reference keeps a filter from holding the screen alive, and a choice made after the
    // screen is gone does nothing.
    filter->setFilterTypeBlock([weak](const std::string& codes) {
        auto s = weak.lock();
        if (!s) return;
        s->filterType_ = codes;
        // A page number counted under the old codes means nothing under the new ones, so reading
        // starts at page 1. The rows are dropped too: should the answer be unreadable, answerList
        // then shows the note in their place, not orders of the former filter.
        s->advicePageNumber_ = 1;
        s->listFromTop_ = true;
        s->dropShownRows();
        if (pf::UIViewController_Popup::popupViewController(*s)) {
            // The button goes back to its unselected title once the popup has gone, so the toggle
            // and the popup agree again.
            pf::UIViewController_Popup::dismissPopupViewControllerAnimated(s, false, [weak] {
                if (auto t = weak.lock()) {
                    t->filterButton_->setSelected(false);
                    setRootTabBarHidden(*t, false);
                }
            });
        }
        s->loadAdviceList();
    });
    pf::UIViewController_Popup::presentPopupViewController(me, filter, false);
    pf::UIViewController_Popup::setOpener(*this, filterButton_);
    setRootTabBarHidden(*this, false);
}

// A tap while the filter is up closes it without a choice; the codes and the rows stay, and
// nothing is read.
void QVKAdviceAndMedinceViewController::dismissPopup() {
    filterButton_->setSelected(false);
    pf::UIViewController_Popup::dismissPopupViewControllerAnimated(self<QVKAdviceAndMedinceViewController>(), true);
}

// Without a popup the answer is false, which leaves the touch to the table rows and buttons
// beneath.
bool QVKAdviceAndMedinceViewController::gestureRecognizerShouldReceiveTouch(pf::UIGestureRecognizer&,
                                                                            const pf::UITouch&) {
    return pf::UIViewController_Popup::popupViewController(*this) != nullptr;
}

// The status is not sent to the server: the same list is read whichever button is tapped, and
// answerList sorts it into three and shows the one flag_ names. Tag 10003 gives flag_ 2, and on a
// screen 375 wide the indicator slides to 375 / 3 * 2 = 250.
void QVKAdviceAndMedinceViewController::topButtonAction(std::int64_t tag) {
    if (!requireUser()) return;
    for (auto& b : statusButtons_) b->setSelected(b->tag() == tag);
    flag_ = tag - kStatusTags[0];
    listFromTop_ = true;
    dropShownRows();
    if (isAdviceOrder_) loadAdviceList();
    else loadOrderList();
    // A copy of the pointer, so the animation holds just the bar and needs nothing of the screen.
    auto indicator = indicator_;
    pf::CGFloat x = screenWidth() / 3 * static_cast<pf::CGFloat>(flag_);
    pf::UIView::animateWithDuration(0.35, [indicator, x] {
        pf::CGRect f = indicator->frame();
        f.origin.x = x;
        indicator->setFrame(f);
    });
}

// Starts over from the first page. isRefresh_ is left alone: it is set by loadMore and cleared by
// each list answer, and while false the new rows replace the old ones.
void QVKAdviceAndMedinceViewController::refresh() {
    if (isAppointOrder_) {
        appointPageNumber_ = 1;
        loadAppointList();
        return;
    }
    advicePageNumber_ = medincePageNumber_ = 1;
    loadData();
}

void QVKAdviceAndMedinceViewController::loadMore() {
    // No request is sent when there is nothing further, so no answer would end the footer's
    // spinning; this does it after 0.2 seconds.
    auto stopLater = [this] {
        std::weak_ptr<QVKAdviceAndMedinceViewController> weak = self<QVKAdviceAndMedinceViewController>();
        pf::dispatchAfterMain(0.2, [weak] {
            if (auto s = weak.lock()) s->stopControls();
        });
    };
    if (isAppointOrder_) {
        // For appointments the server's figure is used as the number of the last page. With 3
        // pages, page 1 becomes 2 and is read; at page 3 the number becomes 4, the second test
        // fails and nothing is read, and from then on it stays at 4.
        if (appointTotalPageNumber_ >= appointPageNumber_) ++appointPageNumber_;
        if (appointTotalPageNumber_ >= appointPageNumber_) {
            isRefresh_ = true;
            loadAppointList();
        } else {
            stopLater();
        }
        return;
    }
    // A reference, so raising it below moves the counter of the kind shown.
    std::int64_t& page = isAdviceOrder_ ? advicePageNumber_ : medincePageNumber_;
    std::int64_t size = isAdviceOrder_ ? adviceTotalPageNumber_ : medinceTotalPageNumber_;
    std::int64_t totals = isAdviceOrder_ ? adviceTotals_ : medinceTotals_;
    // Here the figure is the rows in a page, weighed against the count of all orders. With 10 a
    // page and 25 orders, pages 2 and 3 are read after 10 and 20; at page 3, 30 is over 25 and the
    // footer just stops.
    if (page * size > totals) return stopLater();
    ++page;
    // Despite its name it marks a further page: the answer's rows are added to those held, and a
    // failed answer leaves them standing.
    isRefresh_ = true;
    loadData();
}

// Ends the controls of both tables, because the user may have changed the segment since the pull
// that started the request.
void QVKAdviceAndMedinceViewController::stopControls() {
    for (auto& h : {header_, appointHeader_})
        if (h) h->endRefreshing();
    for (auto& f : {footer_, appointFooter_})
        if (f) f->endRefreshing();
}

// Clears only the list on show, of the kind shown; the full and sorted lists stay until the next
// answer. An empty current list is also how answerList knows that there are no earlier rows to
// keep if the read fails.
void QVKAdviceAndMedinceViewController::dropShownRows() {
    (isAdviceOrder_ ? currentArr_ : currentMedinceArr_) = Value::array();
    myTableView_->reloadData();
    showListState(ListState::Rows);
}

void QVKAdviceAndMedinceViewController::showEmptyIf(bool empty) {
    showListState(empty ? ListState::Empty : ListState::Rows);
}

// The picture and the note exclude each other, and Rows hides both. The note serves both tables,
// so it takes the place of the one on show each time it appears: from the top for appointments,
// below the status strip for the others.
void QVKAdviceAndMedinceViewController::showListState(ListState state) {
    emptImageView_->setHidden(state != ListState::Empty);
    unreadableNote_->setHidden(state != ListState::Unreadable);
    if (state == ListState::Unreadable)
        unreadableNote_->setFrame(isAppointOrder_ ? appointTableView_->frame() : emptImageView_->frame());
}

// Where every answer arrives. List answers go on without looking at ok, since reading the list
// judges them itself; the payment's details go to payMedicine, and what remains is looked up in
// the table of row actions.
void QVKAdviceAndMedinceViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data,
                                                             long tag, const Value& object) {
    pf::ProgressHUD::dismiss();
    const bool list = tag == kAdviceListTag || tag == kMedicineListTag || tag == kAppointListTag;
    // object is the user id sent along with a list read. If another user, or none, is signed in by
    // now, the rows are not theirs and are dropped, but the spinners and the further-page mark
    // must still be cleared.
    if (list && !SignedInUserRecord::isCurrentUser(object)) {
        isRefresh_ = false;
        return stopControls();
    }
    Value answer = pf::parseJSON(data);
    bool ok = successIsTrue(answer);
    if (tag == kAdviceListTag || tag == kMedicineListTag) return answerList(tag, answer);
    if (tag == kAppointListTag) return answerAppointments(answer);
    if (tag == kMedicinePayTag) {
        if (!ok) return pf::ProgressHUD::showErrorWithStatus("去支付跳转失败");
        return payMedicine(answer);
    }
    // The row actions that change a list: its failure text, its success
    // text (none: the server's own message in the alert) and its kind.
    struct Outcome {
        long tag;
        const char* failed;
        const char* done;
        bool advice;
    };
    static const Outcome outcomes[] = {
        {kMedicineCancelTag, "取消订单失败", nullptr, false},
        {kReceiptTag, "确认收货失败", "确认收货成功", false},
        {kMedicineDeleteTag, "删除订单失败", "删除订单成功", false},
        {kAdviceCancelTag, "取消订单失败", "取消订单成功", true},
        {kAdviceDeleteTag, "删除订单失败", "删除订单成功", true},
    };
    // A known failure returns with the list as it stands. A success and an unknown outcome both go
    // on to the read below.
    for (const Outcome& o : outcomes) {
        if (o.tag != tag) continue;
        // With its answer lost the change may have been made: said so, and
        // the list read again shows what the server holds.
        if (outcomeNotKnown(answer)) showOutcomeUnknown();
        else if (!ok) return pf::ProgressHUD::showErrorWithStatus(o.failed);
        else if (o.done) pf::ProgressHUD::showSuccessWithStatus(o.done);
        else AllMethod::showAltMsg(answer["msg"]);
        // The kind that was changed is read again, by its own loader and not loadData, as the user
        // may have moved to another segment while the request ran.
        if (o.advice) {
            advicePageNumber_ = 1;
            loadAdviceList();
        } else {
            medincePageNumber_ = 1;
            loadOrderList();
        }
        return;
    }
}

// Takes in a page of consultations or medicine orders: the rows join the full list, that list is
// sorted by status, and the part flag_ names becomes the current list the table reads. The
// answer's own tag picks the arrays, not the segment, so a late answer cannot land in the other
// kind.
void QVKAdviceAndMedinceViewController::answerList(long tag, const Value& answer) {
    bool advice = tag == kAdviceListTag;
    // The place of the list shown is told; an answer for the other kind
    // changes only what that kind holds.
    const bool shownKind = !isAppointOrder_ && advice == isAdviceOrder_;
    const std::optional<Value> rows = readListAnswer(answer, advice ? kAdviceRowShape : kMedicineRowShape);
    if (!rows) {
        if (!successIsTrue(answer)) AllMethod::showAltMsg(Value("加载数据失败"));
        // With no rows of this list to show (its first read, a new choice),
        // it is said in their place: no rows of another list, and not an
        // empty list. Read again or a further page, the rows read before
        // stay under the alert.
        if (!isRefresh_ && (advice ? currentArr_ : currentMedinceArr_).count() == 0) {
            (advice ? totalAdviceArr_ : totalMedinceArr_) = Value::array();
            (advice ? currentArr_ : currentMedinceArr_) = Value::array();
            (advice ? adviceLists_ : medicineLists_) = StatusLists{Value::array(), Value::array(), Value::array()};
            myTableView_->reloadData();
            if (shownKind) showListState(ListState::Unreadable);
        }
    } else {
        const Value& page = *rows;
        if (page.count() > 0) {
            Value& total = advice ? totalAdviceArr_ : totalMedinceArr_;
            (advice ? adviceTotals_ : medinceTotals_) = answer["data"]["totals"].integerValue();
            (advice ? adviceTotalPageNumber_ : medinceTotalPageNumber_) = answer["data"]["pageSize"].integerValue();
            // A first page replaces the full list and a further one is added. The whole list is
            // then sorted again, so after two pages of 10 the three status lists are made from all
            // 20 orders.
            if (!isRefresh_) total = Value::array();
            total.addObjectsFromArray(page);
            if (advice) {
                adviceLists_ = sortAdviceOrders(total);
                currentArr_ = adviceLists_[static_cast<std::size_t>(flag_)];
            } else {
                medicineLists_ = sortMedicineOrders(total);
                currentMedinceArr_ = medicineLists_[static_cast<std::size_t>(flag_)];
            }
        } else {
            totalAdviceArr_ = Value::array();
            totalMedinceArr_ = Value::array();
            currentArr_ = Value::array();
            currentMedinceArr_ = Value::array();
            adviceLists_ = medicineLists_ = StatusLists{Value::array(), Value::array(), Value::array()};
        }
        myTableView_->reloadData();
        // Another list starts at its first order, not where the one before
        // was scrolled to (kept within the new content, that would be its
        // end).
        if (std::exchange(listFromTop_, false))
            myTableView_->setContentOffset({0, myTableView_->minimumContentOffset().y});
        // Tested on the current status and not on all that was read: ten orders that are all paid
        // still give the empty picture under the first status.
        if (shownKind) showEmptyIf((advice ? currentArr_ : currentMedinceArr_).count() == 0);
    }
    // Cleared after success and failure alike, so the next read replaces the rows unless loadMore
    // marks it again.
    isRefresh_ = false;
    stopControls();
}

// Appointments have no status strip, so a page's rows go straight into the one array their table
// reads, without sorting.
void QVKAdviceAndMedinceViewController::answerAppointments(const Value& answer) {
    const std::optional<Value> rows = readListAnswer(answer, kAppointRowShape);
    if (!rows) {
        // None to show, said in their place; read again or a further page,
        // the requests read before stay.
        if (!isRefresh_ && totalAppointArr_.count() == 0) {
            totalAppointArr_ = Value::array();
            appointTableView_->reloadData();
            if (isAppointOrder_) showListState(ListState::Unreadable);
        }
    } else {
        const Value& page = *rows;
        if (page.count() > 0) {
            if (!isRefresh_) totalAppointArr_ = Value::array();
            totalAppointArr_.addObjectsFromArray(page);
            // Kept as the number of the last page, which is how loadMore uses it for this kind.
            appointTotalPageNumber_ = answer["data"]["pageSize"].integerValue();
            appointTableView_->reloadData();
        }
        if (isAppointOrder_) showEmptyIf(totalAppointArr_.count() == 0);
    }
    isRefresh_ = false;
    stopControls();
}

// The shared table is asked about either kind, so each table method picks its array by the table
// first and then by isAdviceOrder_. The same choice must be made in all of them, or a section
// would index the wrong list.
std::int64_t QVKAdviceAndMedinceViewController::numberOfSectionsInTableView(pf::UITableView& table) {
    if (&table == appointTableView_.get()) return static_cast<std::int64_t>(totalAppointArr_.count());
    return static_cast<std::int64_t>((isAdviceOrder_ ? currentArr_ : currentMedinceArr_).count());
}

// A medicine order takes one row for its heading, one for each product, one for the total and one
// for the buttons: two products make 5 rows. An order whose orderDetail is no array gets none,
// which is why fillMedicineRow can count the products without testing.
std::int64_t QVKAdviceAndMedinceViewController::tableViewNumberOfRowsInSection(pf::UITableView& table,
                                                                               std::int64_t section) {
    if (&table == appointTableView_.get() || isAdviceOrder_) return 1;
    const Value& lines = currentMedinceArr_[static_cast<std::size_t>(section)]["orderDetail"];
    return lines.isArray() ? static_cast<std::int64_t>(lines.count()) + 3 : 0;
}

// Follows the same row plan: with two products the order is 33.5 + 2 * 79.5 + 30.5 + 55 = 278
// high. A consultation's 155 leaves 10 under its buttons, which end at 117 + 28 = 145.
pf::CGFloat QVKAdviceAndMedinceViewController::tableViewHeightForRowAtIndexPath(pf::UITableView& table,
                                                                                const pf::NSIndexPath& ip) {
    if (&table == appointTableView_.get()) return 105;
    if (isAdviceOrder_) return 155;
    std::int64_t n = tableViewNumberOfRowsInSection(table, ip.section) - 3;
    if (ip.row == 0) return 33.5;
    if (ip.row <= n) return 79.5;
    return ip.row == n + 1 ? 30.5 : 55;
}

pf::CGFloat QVKAdviceAndMedinceViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 10;
}

// Each order is a section; its rows show that order, of its kind.
Value QVKAdviceAndMedinceViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView& table,
                                                                             const pf::NSIndexPath& ip) {
    auto section = static_cast<std::size_t>(ip.section);
    if (&table == appointTableView_.get()) return recordKey(totalAppointArr_[section], kAppointRowShape);
    // The leading word keeps the kinds apart: both are drawn in the same table, and a consultation
    // and a medicine order could otherwise give equal keys.
    if (isAdviceOrder_) return Value::array({Value("advice"), recordKey(currentArr_[section], kAdviceRowShape)});
    return Value::array({Value("medicine"), recordKey(currentMedinceArr_[section], kMedicineRowShape)});
}

std::shared_ptr<pf::UITableViewCell> QVKAdviceAndMedinceViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& table, const pf::NSIndexPath& ip) {
    bool appoint = &table == appointTableView_.get();
    bool medicine = !appoint && !isAdviceOrder_;
    // The leading digit parts medicine rows from the rest, then come status, section and row: the
    // heading of the third medicine order among the paid ones is "2120".
    std::string identifier = pf::format(medicine ? "2%ld%ld%ld" : "1%ld%ld%ld", flag_, ip.section, ip.row);
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        cell->setBackgroundColor(pf::UIColor::whiteColor());
    }
    // A reused cell still carries the views of its last use; the fill methods only add, so without
    // this they would pile up on each other.
    pf::UIView_Helpers::removeAllSubviews(*cell->contentView());
    auto section = static_cast<std::size_t>(ip.section);
    if (appoint) fillAppointRow(*cell, totalAppointArr_[section]);
    else if (medicine) fillMedicineRow(*cell, currentMedinceArr_[section], ip.row);
    else fillAdviceRow(*cell, currentArr_[section]);
    return cell;
}

// The row buttons are all made here and all end in orderAction, which tells them apart by tag
// alone. One colour serves title and border, and a button that is not live gets grey for both.
std::shared_ptr<pf::UIButton> QVKAdviceAndMedinceViewController::rowButton(const pf::CGRect& frame, const char* title,
                                                                           std::int64_t tag, const pf::UIColor& colour,
                                                                           bool live) {
    auto b = orderButton(frame, title, tag, rowTap_.action([this](const auto& sender) { orderAction(sender); }));
    // A money button over a figure that cannot be read takes no tap.
    b->setEnabled(live);
    b->titleLabel()->setFont(pf::UIFont::systemFontOfSize(13));
    const pf::UIColor shown = live ? colour : grey(200);
    b->setTitleColor(shown, pf::UIControlStateNormal);
    b->layer()->borderColor = shown;
    b->layer()->borderWidth = 0.5;
    b->layer()->cornerRadius = 3;
    return b;
}

// Draws one consultation; which buttons it gets depends on the status list shown, then on the
// order's own status and type.
void QVKAdviceAndMedinceViewController::fillAdviceRow(pf::UITableViewCell& cell, const Value& order) {
    pf::CGFloat W = screenWidth();
    auto content = cell.contentView();
    content->addSubview(richLabel(pf::CGRectMake(10, 10, W - 110, 25), titleMarkup(order["name"], order["desc_sub"])));
    content->addSubview(orderLabel(pf::CGRectMake(W - 100, 10, 90, 25), shown(order["status_desc"]), 14, kOrange,
                                   pf::NSTextAlignment::Right));
    content->addSubview(orderLabel(pf::CGRectMake(10, 40, W - 20, 40), shown(order["question"]), 14, grey(100)));
    const std::optional<Fen> cost = rowFigure(order, true);
    // A second payment of the order, which the server gave back.
    Fen givenBack = 0;
    // An order can carry several refunds, so their amounts are added up: 1000 and 2000 fen are
    // told as one sum of 3000. An amount that cannot be read counts as nothing, and with a sum of
    // 0 no line is shown.
    for (const Value& refund : order["refunds"].arrayValue()) givenBack += fenOrZero(refund["amount"]);
    if (givenBack > 0)
        content->addSubview(orderLabel(pf::CGRectMake(10, 82, W - 120, 20),
                                       pf::format("重复支付￥%@已退回", yuanText(givenBack)), 13, kOrange));
    content->addSubview(orderLabel(pf::CGRectMake(10, 82, W - 20, 20),
                                   pf::format("合计:%@", moneyFigureText(cost, rowTotalText)), 14, grey(65),
                                   pf::NSTextAlignment::Right));
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 108, W, 0.5));
    line->setBackgroundColor(grey(220));
    content->addSubview(line);
    content->addSubview(orderLabel(pf::CGRectMake(10, 115, 150, 30), shown(order["add_date"]), 12, grey(140)));

    // Only the tags in actsOnRowFigure depend on the cost; the others are live whatever it is.
    auto button = [&](const char* title, std::int64_t tag, pf::CGFloat x, const pf::UIColor& colour) {
        content->addSubview(rowButton(pf::CGRectMake(x, 117, 65, 28), title, tag, colour,
                                      !actsOnRowFigure(tag) || moneyButtonLive(cost)));
    };
    std::string status = shown(order["status"]);
    std::string type = orderText(order["type_code"]);
    bool rated = order["evalute_status"].isString();
    // While the bill is being confirmed the label replaces both buttons, so the order can be
    // neither paid twice nor cancelled under a payment on its way.
    if (flag_ == kToPay && PaymentConfirmation::isPending(rowBill(order, true))) {
        content->addSubview(pendingLabel(117));
    } else if (flag_ == kToPay) {
        button("取消订单", 30001, W - 150, grey(140));
        button("去支付", 30002, W - 75, RGB(246, 60, 88));
    } else if (flag_ == kPaid) {
        // The first match wins: these four statuses offer the rating, "0" the deletion, and the
        // remaining ones a refund, except that status "5" and type 5 get no button at all. Status
        // "1" with type 2, for example, can ask for a refund.
        if (status == "4" || status == "7" || status == "11" || status == "12")
            button(rated ? "查看评价" : "去评价", 30004, W - 75, kBlue);
        else if (status == "0") button("删除订单", 30008, W - 75, grey(140));
        else if (status != "5" && order["type_code"].integerValue() != 5) button("申请退款", 30003, W - 75, grey(140));
    } else {
        // In the finished list an empty rating text counts as not rated yet.
        bool ratedText = rated && !order["evalute_status"].str().empty();
        // This pairing has no delete button, so the rating button moves from W - 150 to the right
        // edge, where the delete button would be.
        bool quickDone = status == "4" && type == "6";
        button(ratedText ? "查看评价" : "去评价", 30006, quickDone ? W - 75 : W - 150, kBlue);
        if (!quickDone) button("删除订单", 30005, W - 75, RGB(246, 60, 88));
    }
}

// Draws one of the order's rows by its position: 0 is the heading, 1 to n the products, n + 1 the
// date and total, and n + 2 the buttons. The numbering must match the count and heights the table
// is given.
void QVKAdviceAndMedinceViewController::fillMedicineRow(pf::UITableViewCell& cell, const Value& order,
                                                        std::int64_t row) {
    pf::CGFloat W = screenWidth();
    auto content = cell.contentView();
    const Value& lines = order["orderDetail"];
    auto n = static_cast<std::int64_t>(lines.count());
    if (row == 0) {
        content->addSubview(orderLabel(pf::CGRectMake(10, 0, 100, 33.5), "去买药", 14, grey(65)));
        content->addSubview(orderLabel(pf::CGRectMake(W - 130, 0, 120, 33.5), shown(order["statusDesc"]), 14,
                                       RGB(247, 108, 108), pf::NSTextAlignment::Right));
        return;
    }
    if (row <= n) {
        // Row 0 is the heading, so row 1 shows product 0.
        const Value& item = lines[static_cast<std::size_t>(row - 1)];
        auto image = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 10, 60, 60));
        pf::setImageWithURL(image, shown(item["imgUrl"]), pf::UIImage::imageNamed("pic_placeholder"));
        content->addSubview(image);
        content->addSubview(orderLabel(pf::CGRectMake(80, 10, W - 160, 20), shown(item["goodsName"]), 14, grey(65)));
        content->addSubview(orderLabel(pf::CGRectMake(80, 32, W - 160, 18), shown(item["standard"]), 12, grey(140)));
        double price = item["price"].doubleValue();
        // A price that is zero or missing leaves the bare sign, not a price of 0.0; the quantity
        // below does the same when under 1.
        content->addSubview(orderLabel(pf::CGRectMake(80, 52, 100, 18),
                                       "￥" + (price > 0 ? pf::format("%.1f", price) : std::string()), 13,
                                       RGB(247, 108, 108)));
        std::int64_t amount = item["buyAmount"].integerValue();
        content->addSubview(orderLabel(pf::CGRectMake(W - 70, 52, 60, 18),
                                       "×" + (amount >= 1 ? pf::format("%ld", amount) : std::string()), 13, grey(140),
                                       pf::NSTextAlignment::Right));
        return;
    }
    if (row == n + 1) {
        const std::optional<Fen> share = rowFigure(order, false);
        content->addSubview(orderLabel(pf::CGRectMake(10, 0, 140, 30.5), shown(order["createTime"]), 12, grey(140)));
        content->addSubview(
            orderLabel(pf::CGRectMake(W - 230, 0, 220, 30.5),
                       pf::format("合计:%@（含运费￥%@）",
                                  moneyFigureText(share, [](Fen fen) { return "￥" + rowTotalText(fen); }),
                                  oneDecimalYuan(medicineFreightFen(order))),
                       13, grey(65), pf::NSTextAlignment::Right));
        return;
    }
    auto button = [&](const char* title, std::int64_t tag, pf::CGFloat x, const pf::UIColor& colour) {
        content->addSubview(rowButton(pf::CGRectMake(x, 13, 65, 28), title, tag, colour,
                                      !actsOnRowFigure(tag) || moneyButtonLive(rowFigure(order, false))));
    };
    std::string status = shown(order["status"]);
    if (flag_ == kToPay && PaymentConfirmation::isPending(rowBill(order, false))) {
        content->addSubview(pendingLabel(13));
    } else if (flag_ == kToPay) {
        // An order with disabled set to something other than 0 can be neither paid nor cancelled,
        // and its button row stays blank.
        if (order["disabled"].integerValue() == 0) {
            button("取消订单", 60001, W - 150, grey(140));
            button("去支付", 60002, W - 75, RGB(246, 60, 88));
        }
    } else if (flag_ == kPaid) {
        // Only status "1" can confirm receipt; the others of this list keep just the logistics
        // button, moved to the right edge.
        if (status == "1") {
            button("查看物流", 60004, W - 150, grey(140));
            button("确认收货", 60005, W - 75, kBlue);
        } else {
            button("查看物流", 60008, W - 75, grey(140));
        }
    } else {
        button("查看物流", 60006, W - 150, grey(140));
        button("删除订单", 60007, W - 75, RGB(246, 60, 88));
    }
}

// An appointment has no buttons; a tap on the row itself opens it.
void QVKAdviceAndMedinceViewController::fillAppointRow(pf::UITableViewCell& cell, const Value& request) {
    pf::CGFloat W = screenWidth();
    auto content = cell.contentView();
    content->addSubview(
        richLabel(pf::CGRectMake(10, 10, W - 110, 25), titleMarkup(request["name"], request["department"])));
    content->addSubview(orderLabel(pf::CGRectMake(W - 100, 10, 90, 25), shown(request["status_desc"]), 14, kOrange,
                                   pf::NSTextAlignment::Right));
    content->addSubview(orderLabel(pf::CGRectMake(10, 40, W - 20, 35), shown(request["disease_desc"]), 14, grey(100)));
    content->addSubview(orderLabel(pf::CGRectMake(10, 78, 200, 20), shown(request["date"]), 12, grey(140)));
}

// A button carries only its action's tag, so its order is found by climbing from it to the cell
// and asking the table for that cell's section. Only myTableView_ is asked, since the appointments
// have no buttons. If the button is in no cell, or the cell has no place in the table, an empty
// value comes back and orderAction stops.
Value QVKAdviceAndMedinceViewController::orderOfButton(const std::shared_ptr<pf::UIButton>& button) const {
    for (pf::UIView* v = button.get(); v; v = v->superview().get()) {
        if (auto* cell = dynamic_cast<pf::UITableViewCell*>(v)) {
            auto ip = myTableView_->indexPathForCell(cell);
            if (!ip) return {};
            const Value& list = isAdviceOrder_ ? currentArr_ : currentMedinceArr_;
            return list[static_cast<std::size_t>(ip->section)];
        }
    }
    return {};
}

// Shared by the pay and refund buttons and by a tap on orders of type 2 and 3. The keys are
// property names of the screen opened, so they must match it; type and status go as text.
void QVKAdviceAndMedinceViewController::openAdviceOrder(const Value& order) {
    pushScreenNamed(navigationController(), "QVKAdviceOrderViewController",
                    {{"orderId", order["id"]},
                     {"orderNo", order["order_no"]},
                     {"doctorName", order["name"]},
                     {"adviceType", Value(orderText(order["type_code"]))},
                     {"payStatus", Value(orderText(order["status"]))},
                     {"titleName", order["title_name"]},
                     {"desc_sub", order["desc_sub"]},
                     {"hos_name", order["hos_name"]}},
                    true);
}

// Carries out a row button. The checks come before any action: the order must still be found, its
// bill must not be pending, and a money button needs a readable figure. Tags below 60000 belong to
// consultations, those from 60000 on to medicine orders, which picks the bill and the figure.
void QVKAdviceAndMedinceViewController::orderAction(const std::shared_ptr<pf::UIButton>& button) {
    Value order = orderOfButton(button);
    if (!order.isDict()) return;
    // A row drawn before its payment was handed over: told why not.
    const std::int64_t tag = button->tag();
    if ((tag == 30001 || tag == 30002 || tag == 60001 || tag == 60002) &&
        PaymentConfirmation::isPending(rowBill(order, tag < 60000))) {
        // Drawing the rows again puts the pending label where the stale buttons were.
        myTableView_->reloadData();
        return AllMethod::showAltMsg(Value(PaymentConfirmation::kPending));
    }
    // Nothing is paid or given back over a figure that cannot be read.
    if (actsOnRowFigure(tag) && !moneyButtonLive(rowFigure(order, tag < 60000))) return;
    std::string user = SignedInUserRecord::userIdText();
    // Cancelling, details, receipt and deletion of a medicine order share one form of address and
    // differ only in the action's name; each gives both the id and the order number.
    auto medicineURL = [&](const char* action) {
        return pf::replacingPercentEscapes(pf::format("%@/medicineOrder/%@/%@?orderId=%@&orderNo=%@", restBase(),
                                                      action, user, orderText(order["id"]),
                                                      orderText(order["orderNo"])));
    };
    switch (button->tag()) {
        case 30001:
            return send(pf::replacingPercentEscapes(
                            pf::format("%@/order/cancelOrder/%@/%@", restBase(), user, orderText(order["order_no"]))),
                        AllMethod::POST, kAdviceCancelTag);
        // Nothing is paid or refunded from the row: both buttons open the order's own screen.
        case 30002:
        case 30003:
            return openAdviceOrder(order);
        case 30004:
        case 30006: {
            // A value the row lacks goes as the empty text.
            Value dic = Value::dict({{"doctorName", shown(order["name"])},
                                     {"titleName", shown(order["title_name"])},
                                     {"desc_sub", shown(order["desc_sub"])},
                                     {"hospitalName", shown(order["hos_name"])},
                                     {"orderNo", orderText(order["order_no"])}});
            pushScreenNamed(navigationController(), "QVKEvaluateViewController", {{"dataDic", dic}}, true);
            return;
        }
        // The finished and the paid list have separate tags for the same deletion.
        case 30005:
        case 30008:
            // Type 6 is deleted by its id alone with a POST, the other types by id and the stored
            // unified user id with a GET. Both use one tag, so the outcome is told and the list
            // read again in the same way.
            if (orderText(order["type_code"]) == "6")
                return send(pf::replacingPercentEscapes(
                                pf::format("%@/quickOrder/deleteOrder/%@", restBase(), orderText(order["id"]))),
                            AllMethod::POST, kAdviceDeleteTag);
            return send(
                pf::replacingPercentEscapes(pf::format("%@/order/deleteAdvOrder/%@/%@", restBase(),
                                                       orderText(order["id"]), userDefaultText("qwz_unifiedUserId"))),
                AllMethod::GET, kAdviceDeleteTag);
        case 60001:
            return send(medicineURL("orderCancel"), AllMethod::GET, kMedicineCancelTag);
        // Paying starts by asking for the order's details; payMedicine goes on with that answer
        // and not with the row's values, which may be older.
        case 60002:
            return send(medicineURL("orderDetail"), AllMethod::GET, kMedicinePayTag, order["orderNo"]);
        // Three tags, one for each place the logistics button is drawn, lead to the same screen.
        case 60004:
        case 60006:
        case 60008:
            pushScreenNamed(navigationController(), "QVKLogisticsViewController",
                            {{"orderNo", order["orderNo"]}, {"orderId", order["id"]}}, true);
            return;
        case 60005:
            return send(medicineURL("orderComfirm"), AllMethod::GET, kReceiptTag);
        case 60007:
            return send(medicineURL("orderDelete"), AllMethod::GET, kMedicineDeleteTag);
        default:
            return;
    }
}

void QVKAdviceAndMedinceViewController::payMedicine(const Value& answer) {
    const Value& info = answer["data"]["orderInfo"];
    const Value& lines = answer["data"]["orderDetail"];
    // The number and amount are the order's, the product name and quantity
    // the first line's: an answer missing any of them is no order to pay,
    // and says so as a failed answer does.
    if (!info.isDict() || orderText(info["orderNo"]).empty() || !payableFen(info["shareAmount"]) || !lines.isArray() ||
        lines.count() == 0)
        return pf::ProgressHUD::showErrorWithStatus("去支付跳转失败");
    // An order of several products is paid under the name and quantity of its first; the amount is
    // still that of the whole order.
    const Value& line = lines[0];
    // The pharmacy partner's payment, by the medicine order screen on an
    // instance never shown; its answer page opens in the web screen. The
    // amount goes as the server wrote it, read exactly there.
    auto clear = screenNamed("QVKOrderClearController");
    if (!clear) return;
    auto weak = weakSelf<QVKAdviceAndMedinceViewController>();
    // The values must stand in the order of the selector's parts: number, price, product name,
    // quantity and the block to run at the end.
    clear->performSelector(
        "payOrderSn:andPrice:andProductName:andBuyAmount:andFinishBlock:",
        {Value(orderText(info["orderNo"])), info["shareAmount"], Value(shown(line["goodsName"])),
         Value(orderText(line["buyAmount"])), BlockObject::make([weak](const Value& page) {
             // The block runs later, when the page has come. If this screen or its navigation
             // controller is gone by then, the page is not opened.
             auto self = weak.lock();
             auto nav = self ? self->navigationController() : nullptr;
             auto web =
                 nav ? screenNamed("QVKwebViewController", {{"str", page.isString() ? page : Value("")}}) : nullptr;
             if (!web) return;
             // The tab's bar stays with the tab.
             web->setHidesBottomBarWhenPushed(true);
             nav->pushViewController(web, true);
         })});
}

// Opens the tapped row's order. Appointments and medicine orders have one screen each; for
// consultations the type decides: 2 and 3 open the order screen, 1 and 5 the pictures screen, 6
// the detail screen, and a tap on another type does nothing.
void QVKAdviceAndMedinceViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView& table,
                                                                         const pf::NSIndexPath& ip) {
    if (!requireUser()) return;
    auto section = static_cast<std::size_t>(ip.section);
    if (&table == appointTableView_.get()) {
        pushScreenNamed(navigationController(), "QVKAppointOrderViewController",
                        {{"appoinId", totalAppointArr_[section]["id"]}}, true);
        return;
    }
    if (!isAdviceOrder_) {
        const Value& order = currentMedinceArr_[section];
        pushScreenNamed(navigationController(), "QVKOrderClearController",
                        {{"orderSn", order["orderNo"]},
                         {"orderID", order["id"]},
                         {"disableId", Value(order["disabled"].integerValue())}},
                        true);
        return;
    }
    const Value& order = currentArr_[section];
    std::string type = orderText(order["type_code"]);
    if (type == "2" || type == "3") return openAdviceOrder(order);
    if (type == "1" || type == "5") {
        pushScreenNamed(navigationController(), "QVKClinicPicturesViewController",
                        {{"orderNo", order["order_no"]},
                         {"evalute_status", order["evalute_status"]},
                         {"service_cost", Value(yuanText(fenOrZero(order["service_cost"])))},
                         {"statusDesc", order["status_desc"]}},
                        true);
    } else if (type == "6") {
        pushScreenNamed(navigationController(), "QVKAdviceDetailViewController",
                        {{"orderNo", order["order_no"]},
                         {"evalute_status", order["evalute_status"]},
                         {"statusDesc", order["status_desc"]}},
                        true);
    }
}

}  // namespace qv
