/*
 * Shows a patient's charges in two sections, each backed by its own array: arrToPay_ for section 0
 * and arrDidPay_ for section 1. The second array may hold visits or bill items, depending on which
 * request last filled it, so each row is examined with isVisit before it is drawn or opened.
 * Requests change the arrays and then reload the table. layOut does the drawing and also the
 * measuring, and row taps and the button inside a row both end in openVisit.
 */
#include "registration/MyAccountBill.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/UIButton+IndexPath.h"
#include "platform/foundation/Format.h"
#include "platform/ui/kit/EmptyDataSet.h"
#include "platform/ui/kit/UIViewHelpers.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalScreens.h"
#include "registration/QVKPayDetail.h"
#include "widgets/DotLineView.h"

namespace qv {

using pf::Value;

namespace {
// One identifier serves visits and bill items, which works because layOut empties the cell and
// builds its content anew each time.
constexpr const char* kBillCellId = "billAccountCell";
constexpr const char* kBillLoading = "正在获取信息...";

std::shared_ptr<pf::UIButton> billDateButton(pf::CGFloat x, pf::CGFloat w) {
    auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    b->setFrame(pf::CGRectMake(x, 48, w, 34));
    b->setBackgroundColor(pf::UIColor::whiteColor());
    b->setTitleColor(grey(74), pf::UIControlStateNormal);
    b->layer()->borderColor = RGB(216, 216, 216);
    b->layer()->borderWidth = 0.5;
    return b;
}

// A visit record, or a bill item (which has no visit id).
bool isVisit(const Value& record) { return record.containsKey("admId"); }
}  // namespace

void MyAccountBill::loadView() {
    pf::UIViewController::loadView();
    pf::CGFloat W = screenWidth();
    segment_ = std::make_shared<pf::UISegmentedControl>(std::vector<std::string>{"费用清单", "已缴费用"});
    segment_->setFrame(pf::CGRectMake(40, 8, W - 80, 30));
    segment_->addTarget(pf::action(*this, "segValChanged:", [this](const auto&) { segValChanged(*segment_); }),
                        pf::UIControlEventValueChanged);
    // The 40 covers two margins and two gaps of 10, the 70 the query button. At width 320 each
    // date button is 105 wide: 10 to 115 and 125 to 230, with the query button from 240 to 310.
    pf::CGFloat w = (W - 40 - 70) / 2;
    auto start = billDateButton(10, w), end = billDateButton(20 + w, w);
    queryButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    queryButton_->setFrame(pf::CGRectMake(W - 80, 48, 70, 34));
    queryButton_->setTitle("查询", pf::UIControlStateNormal);
    queryButton_->setBackgroundColor(appBlue());
    queryButton_->addTarget(pf::action(*this, "queryClicked:", [this](const auto&) { queryClicked(); }),
                            pf::UIControlEventTouchUpInside);
    for (auto& v : std::vector<std::shared_ptr<pf::UIView>>{segment_, start, end, queryButton_}) view()->addSubview(v);
    // The buttons end at 48 + 34 = 82, so 92 leaves a gap of 10 above the table.
    billTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 92, W, view()->bounds().size.height - 92));
    billTableView_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    billTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    view()->addSubview(billTableView_);
    // Has to exist when loadView ends, because viewDidLoad calls it without a null check. It works
    // on the same two date buttons that were just added to the view.
    dates_ = std::make_unique<DateRangePicker>(view(), start, end);
}

void MyAccountBill::viewDidLoad() {
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    view()->setBackgroundColor(RGB(247, 247, 247));
    setTitle("费  用");
    billTableView_->setDataSource(self<MyAccountBill>());
    billTableView_->setDelegate(self<MyAccountBill>());
    billTableView_->setBackgroundColor(RGB(239, 239, 247));
    dates_->hideDatePickerWithAnimation(false);
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    auto empty = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, screenWidth(), 100));
    // Kept as a member so that loaded can change the wording after each request.
    emptyLabel_ = empty;
    empty->setText("没有查询到数据");
    empty->setFont(pf::UIFont::systemFontOfSize(17));
    empty->setTextAlignment(pf::NSTextAlignment::Center);
    empty->setTextColor(RGB(150, 150, 150));
    billTableView_->setEmptyDataSet(std::make_shared<pf::EmptyDataSet>(empty));
}

void MyAccountBill::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true);
}

// Coming back from a detail screen loads both lists again, so a payment made there can show. It
// also means that bill items from a date search give way to paid visits once the "P" request is
// answered.
void MyAccountBill::viewDidAppear(bool animated) {
    pf::UIViewController::viewDidAppear(animated);
    getPayListWithDate(false, {}, {}, "P");
    getPayListWithDate(false, {}, {}, "B");
}

void MyAccountBill::backAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void MyAccountBill::getPayListWithDate(bool withDates, const Value& startDate, const Value& endDate,
                                       const std::string& payFlag) {
    pf::ProgressHUD::showWithStatus(kBillLoading);
    // Decides which array the answer goes to: "B" fills the list still to pay, and any other flag
    // the paid one. The handlers capture it by value because they run after this method has
    // returned, and two such requests can be under way together.
    const bool toPay = payFlag == "B";
    Value given = Value::dict({{"payFlag", Value(payFlag)}});
    // Without dates the two keys are left out of the request altogether, unlike in getBIllList,
    // which sends them even when they are empty.
    if (withDates) {
        given.setObject(startDate, "startDate");
        given.setObject(endDate, "endDate");
    }
    HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row("20601", "MyAccountBill"), given);
    call.label = "get_lisreport";
    call.succeeded = [this, toPay](const HospitalAnswer&, const Value& visits) {
        (toPay ? arrToPay_ : arrDidPay_) = visits;
        loaded(true);
    };
    // The standard alert with the result code's own text; the list empties.
    call.refused = [this, toPay](const HospitalAnswer* answer, const std::string&) {
        (toPay ? arrToPay_ : arrDidPay_) = Value::array();
        // A refusal can come without an answer object; the alert then gets an empty text.
        AllMethod::showAltMsg(Value(answer ? answer->codeText() : std::string()));
    };
    call.onLoadFailure([this] { loaded(false); });
    // The handlers above only change the arrays and the notice, so the rows on screen follow from
    // this reload.
    call.ended = [this] { billTableView_->reloadData(); };
    call.start(shared_from_this());
}

// Shares arrDidPay_ with the paid visits: whichever answer comes last decides what section 1
// shows. Section 0 isn't touched.
void MyAccountBill::getBIllList(const Value& startTime, const Value& endTime) {
    pf::ProgressHUD::showWithStatus(kBillLoading);
    HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row("20605", "MyAccountBill"),
                                            Value::dict({{"startDate", startTime}, {"endDate", endTime}}));
    call.label = "billAccount";
    call.succeeded = [this](const HospitalAnswer&, const Value& items) {
        arrDidPay_ = items;
        loaded(true);
    };
    // Wraps the handler made by errorDesc so that the list is emptied first and the message still
    // comes from the common code.
    call.refused = [this, desc = HospitalCall::errorDesc()](const HospitalAnswer* a, const std::string& p) {
        arrDidPay_ = Value::array();
        desc(a, p);
    };
    call.onLoadFailure([this] { loaded(false); });
    call.ended = [this] { billTableView_->reloadData(); };
    call.start(shared_from_this());
}

// After a failed load the lists keep what they showed, and an empty one
// says the load failed rather than that there is nothing.
void MyAccountBill::loaded(bool answered) {
    if (!answered) pf::ProgressHUD::showErrorWithStatus("获取失败");
    if (emptyLabel_) emptyLabel_->setText(answered ? "没有查询到数据" : "获取失败");
}

// Sends nothing when the picker returns no pair of dates.
void MyAccountBill::queryClicked() {
    if (auto chosen = dates_->chosenDates()) getBIllList(Value(chosen->first), Value(chosen->second));
}

// Both choices refill section 1 only. The first asks for bill items with empty dates, the second
// for paid visits without dates; with no segment selected the index matches neither and nothing is
// loaded.
void MyAccountBill::segValChanged(pf::UISegmentedControl& control) {
    std::int64_t index = control.selectedSegmentIndex();
    if (index == 0) getBIllList(Value(""), Value(""));
    else if (index == 1) getPayListWithDate(false, {}, {}, "P");
}

// The second placeholder is filled with a fixed empty string, so only a space follows the
// department name. layOut places the dotted line and the button by the height of this text, so a
// change in its lines calls for a look at those offsets.
std::string MyAccountBill::visitMarkup(const Value& r) {
    return pf::format(
        "<font size=16 color='#4a4a4a'>%@ %@</font><p><font size=14 color='#9b9b9b'>%@</font></p><br><p><font "
        "size=17 color='#ff5597'>￥%@</font></p>",
        r["departmentName"], "", r["admDate"], r["needAmt"]);
}

// The amount is read from the record, not worked out from price and quantity. A price of 12.50 and
// a quantity of 2 give "（单价）12.50×（数量）2", with ordAmt below it.
std::string MyAccountBill::billItemMarkup(const Value& r) {
    return pf::format(
        "<font size=16 color='#4a4a4a'>%@ %@</font><p><font size=14 color='#9b9b9b'>%@ %@</font></p><p><font "
        "size=14 color='#838383'>（单价）%@×（数量）%@</font></p><p><font size=17 color='#ff5597'>￥%@</font></p>",
        r["arcDesc"], textOrEmpty(r["ordDoctor"]), r["ordStartDate"], r["ordStartTime"], r["ordPrice"], r["ordQty"],
        r["ordAmt"]);
}

// Section 0 reads the list to pay and any other section the paid one;
// tableViewNumberOfRowsInSection has to use the same split. A row outside the list gives an empty
// value, which matters because an answer can shorten an array before the table has reloaded.
Value MyAccountBill::recordAt(const pf::NSIndexPath& ip) const {
    const Value& list = ip.section == 0 ? arrToPay_ : arrDidPay_;
    if (ip.row < 0 || static_cast<std::size_t>(ip.row) >= list.count()) return {};
    return list[static_cast<std::size_t>(ip.row)];
}

std::int64_t MyAccountBill::numberOfSectionsInTableView(pf::UITableView&) { return 2; }

std::int64_t MyAccountBill::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    return static_cast<std::int64_t>((section == 0 ? arrToPay_ : arrDidPay_).count());
}

// Used for showing a row and for finding its height, so the two can't disagree. A change to the
// layout must keep the returned height in step with the card.
pf::CGFloat MyAccountBill::layOut(pf::UITableViewCell& cell, const pf::NSIndexPath& ip) {
    // A reused cell still holds the card of its former row, perhaps of the other kind; without
    // this the new card would be stacked on top of it.
    pf::UIView_Helpers::removeAllSubviews(*cell.contentView());
    cell.setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    cell.setBackgroundColor(RGB(239, 239, 247));
    cell.contentView()->setBackgroundColor(RGB(239, 239, 247));
    Value record = recordAt(ip);
    const bool visit = isVisit(record);
    pf::CGFloat W = screenWidth();
    // The height stays 0 until the text has been measured, and is set at the end.
    auto card = std::make_shared<pf::UIView>(pf::CGRectMake(0, 5, W, 0));
    card->setBackgroundColor(pf::UIColor::whiteColor());
    cell.contentView()->addSubview(card);
    auto label = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 10, W - 20, 0));
    label->setUserInteractionEnabled(false);
    label->setBackgroundColor(pf::UIColor::whiteColor());
    label->setText(visit ? visitMarkup(record) : billItemMarkup(record));
    pf::CGRect f = label->frame();
    // The label first gets its width, W - 20, and then takes the height its text needs at that
    // width.
    f.size.height = label->optimumSize().height;
    label->setFrame(f);
    card->addSubview(label);
    pf::CGFloat bottom = f.origin.y + f.size.height;
    if (visit) {
        // Offsets count back from the end of the text. For a text 100 high, bottom is 110: the
        // line runs from 75 to 85 and the button from 77.5 to 117.5, inside a card 120 high.
        card->addSubview(std::make_shared<DotLineView>(pf::CGRectMake(0, bottom - 30 - 5, W, 10)));
        auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        button->setFrame(pf::CGRectMake(5, bottom - 25 + 12.5 - 20, W - 10, 40));
        button->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Right);
        button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
        button->setTitleColor(RGB(156, 172, 242), pf::UIControlStateNormal);
        button->setTitle(ip.section == 0 ? "立即缴费 ＞" : "查看详情 ＞", pf::UIControlStateNormal);
        // The action receives no position, so the button carries its own. It is stored anew with
        // each layout, because the same cell may later serve another row.
        UIButton_IndexPath::setIndexPath(*button, ip);
        // The action belongs to the button, so a strong pointer captured in it would make the
        // button keep itself alive.
        std::weak_ptr<pf::UIButton> weakButton = button;
        button->addTarget(pf::action(*this, "cellBtnClicked:",
                                     [this, weakButton](const auto&) {
                                         if (auto b = weakButton.lock()) cellBtnClicked(*b);
                                     }),
                          pf::UIControlEventTouchUpInside);
        card->addSubview(button);
        auto toPay = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("to_pay"));
        // If the image can't be loaded, a size of 44 by 44 keeps the frame valid. The mark sits
        // flush with the right edge in either case.
        pf::CGSize size = toPay->image() ? toPay->image()->size() : pf::CGSizeMake(44, 44);
        toPay->setFrame(pf::CGRectMake(W - size.width, 0, size.width, size.height));
        // Paid visits get the mark too, but hidden.
        toPay->setHidden(ip.section != 0);
        toPay->setAccessibilityIdentifier("to_pay");
        card->addSubview(toPay);
    }
    // The text has 10 above and 10 below it within the card. The returned height adds the 5 by
    // which the card is set down, which becomes the gap between rows: a text of 100 gives a card
    // of 120 and a row of 125.
    card->setFrame(pf::CGRectMake(0, 5, W, f.size.height + 20));
    return f.size.height + 20 + 5;
}

std::shared_ptr<pf::UITableViewCell> MyAccountBill::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                   const pf::NSIndexPath& ip) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kBillCellId);
    if (!cell) cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, kBillCellId);
    layOut(*cell, ip);
    return cell;
}

// Lays the row out in a throwaway cell just to learn its height, so each height query costs a full
// layout including the text measurement.
pf::CGFloat MyAccountBill::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    auto probe = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, kBillCellId);
    return layOut(*probe, ip);
}

Value MyAccountBill::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return recordAt(ip)["admId"];
}

void MyAccountBill::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) { openVisit(ip); }

void MyAccountBill::cellBtnClicked(const pf::UIButton& button) {
    // A button that carries no index path is ignored.
    if (auto ip = UIButton_IndexPath::indexPath(button)) openVisit(*ip);
}

void MyAccountBill::openVisit(const pf::NSIndexPath& ip) {
    Value record = recordAt(ip);
    // Bill items open nothing.
    if (!isVisit(record)) return;
    // The detail screen gets the whole visit record, and the section number doubles as its pay
    // type: 0 for a visit still to pay, 1 for a paid one. Reordering the sections would therefore
    // change what that screen is told.
    auto detail = std::make_shared<QVKPayDetail>(record);
    detail->setCurPayType(ip.section);
    detail->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(detail, true);
}

}  // namespace qv
