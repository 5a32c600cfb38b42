/*
 * Runs one table for three kinds of record, which share the array arrList_ and the index curSel_;
 * the index picks the row markup, the sheet a tap opens and the answers that are let in. A tap
 * copies its record to dicCurrentSelect_, a payable locked number also to dicOrder_, and
 * sheetKind_ tells the sheet's handler which request to send. Payment runs through
 * getPayInfoWithFee, payWithPayMode and payResultWithObject, with paying_ raised while a result is
 * awaited. The changes hand over a fresh read of their list as the follow-up, so rows come from an
 * answer and are not edited in place.
 */
#include "registration/QVKSearchAppReg.h"

#include <algorithm>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/DateText.h"
#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/kit/EmptyDataSet.h"
#include "registration/HospitalScreens.h"
#include "registration/RecordRequests.h"

namespace qv {

using pf::Value;

namespace {
// The label of a row starts at y 5 and is 100 high, so it ends exactly at 105; change the two
// together.
constexpr pf::CGFloat kSearchAppRowHeight = 105;
constexpr const char* kCellId = "search_table_cell_id";
using Screen = RecordRequests::Screen;

// An appointment is known by its id, else as a whole.
Value identity(const Value& record) { return record.containsKey("appId") ? record["appId"] : record; }
}  // namespace

QVKSearchAppReg::~QVKSearchAppReg() = default;

void QVKSearchAppReg::viewDidLoad() {
    // A wallet's word about a locked number's payment: the list shown is read again.
    PaymentConfirmation::watch(*this, [weak = weakSelf<QVKSearchAppReg>()] {
        // The watch is set up before the segmented control exists, hence the test of segHead_.
        // Going through segValChanged reads again whichever segment is selected at that moment.
        if (auto self = weak.lock(); self && self->segHead_) self->segValChanged(*self->segHead_);
    });
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    curSel_ = 0;
    hasCancel_.clear();
    // The table is made before the first request because the end of a load reloads it. The control
    // in its header can follow later, as load looks at curSel_ and not at the control.
    myTable_ = std::make_shared<pf::UITableView>(view()->bounds());
    myTable_->setAutoresizingMask(pf::UIViewAutoresizingFlexibleWidth | pf::UIViewAutoresizingFlexibleHeight);
    myTable_->setTableFooterView(std::make_shared<pf::UIView>());
    myTable_->setDataSource(self<QVKSearchAppReg>());
    myTable_->setDelegate(self<QVKSearchAppReg>());
    view()->addSubview(myTable_);
    // curSel_ is already 0 here, so the answer for segment 0 will be accepted.
    getRegList();

    pf::CGFloat W = screenWidth();
    auto head = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, W, 44));
    segHead_ = std::make_shared<pf::UISegmentedControl>(std::vector<std::string>{"挂号", "预约", "未交费记录"});
    segHead_->setFrame(pf::CGRectMake(40, 7, W - 80, 30));
    segHead_->setSelectedSegmentIndex(0);
    segHead_->addTarget(pf::action(*this, "segValChanged:", [this](const auto&) { segValChanged(*segHead_); }),
                        pf::UIControlEventValueChanged);
    head->addSubview(segHead_);
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 44, W, 1));
    line->setBackgroundColor(RGB(220, 220, 220));
    head->addSubview(line);
    myTable_->setTableHeaderView(head);

    setTitle("记录查询");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    // The second way a payment result can arrive; the first is the callback given to
    // payLockedNumber. Both end in payResultWithObject, where paying_ lets one of them through.
    observers_.add("AlipayResult", [this](const pf::NSNotification& n) { payResultWithObject(n.object); });
}

// Runs its body on the first appearance alone. The label for an empty list is given to the table
// here and not in viewDidLoad, and the reload makes the table lay itself out with it.
void QVKSearchAppReg::viewDidAppear(bool) {
    if (appeared_) return;
    appeared_ = true;
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(0, 0, screenWidth(), 100));
    label->setText("没有查询到数据");
    label->setTextAlignment(pf::NSTextAlignment::Center);
    label->setFont(pf::UIFont::systemFontOfSize(22));
    label->setTextColor(RGB(150, 150, 150));
    myTable_->setEmptyDataSet(std::make_shared<pf::EmptyDataSet>(label));
    myTable_->reloadData();
}

void QVKSearchAppReg::viewWillDisappear(bool) {
    // The observer goes when the screen leaves the stack. While another screen merely covers this
    // one it stays, so a payment result can still be received.
    if (isLeavingStack(*this)) observers_.remove("AlipayResult");
}

// Starts the request for the chosen list and records the segment in curSel_, which load's
// callbacks compare with their own segment. It is also called without a tap, by the payment watch,
// and then loads the same segment again.
void QVKSearchAppReg::segValChanged(pf::UISegmentedControl& control) {
    std::int64_t index = control.selectedSegmentIndex();
    if (index == 0) getRegList();
    else if (index == 1) getAppointMentList();
    else if (index == 2) getLockList();
    curSel_ = index;
}

void QVKSearchAppReg::load(HospitalCall call, std::int64_t segment) {
    // Shared by both callbacks, so that the end of the call knows whether records were put in
    // place. It belongs to one call, so two loads under way do not mix their outcomes.
    auto installed = std::make_shared<bool>(false);
    call.succeeded = [this, segment, installed](const HospitalAnswer&, const Value& records) {
        // Example: 挂号 is loading when 预约 is tapped. The answer for segment 0 finds curSel_ at 1
        // and is dropped, here and in the end handler, so it neither fills nor clears the list of
        // appointments.
        if (curSel_ != segment) return;
        arrList_ = records;
        *installed = true;
    };
    call.ended = [this, segment, installed] {
        if (curSel_ != segment) return;
        // A call for the selected segment that ended without records empties the list. Otherwise
        // rows of the segment shown before would stay and be drawn with the markup of this one.
        if (!*installed) arrList_ = Value::array();
        if (myTable_) myTable_->reloadData();
    };
    call.start(shared_from_this());
}

void QVKSearchAppReg::getRegList() { load(RecordRequests::registrationList(Screen::Older), 0); }
void QVKSearchAppReg::getAppointMentList() { load(RecordRequests::appointmentList(), 1); }
void QVKSearchAppReg::getLockList() { load(RecordRequests::lockList(), 2); }

// Compares by identity, so an appointment read again with other fields but the same appId is still
// found. A record without appId matches only when the whole record is equal.
bool QVKSearchAppReg::hasCancel(const Value& record) const {
    return std::find(hasCancel_.begin(), hasCancel_.end(), identity(record)) != hasCancel_.end();
}

void QVKSearchAppReg::block(const Value& record) {
    if (!hasCancel(record)) hasCancel_.push_back(identity(record));
}

// withdraw may yield no request for the selected record, and then nothing is sent. The follow-up
// reads the registrations again, where the withdrawn one shows its new state.
void QVKSearchAppReg::cancelRegist() {
    if (auto call = RecordRequests::withdraw(Screen::Older, dicCurrentSelect_))
        RecordRequests::sendChange(
            changeTap_, std::move(*call), "退号成功,费用已退回", [this] { getRegList(); }, shared_from_this());
}

void QVKSearchAppReg::cancelAppointment() {
    RecordRequests::sendChange(
        changeTap_, RecordRequests::cancelAppointment(dicCurrentSelect_["appId"]), "取消成功",
        [this] { getAppointMentList(); }, shared_from_this());
}

void QVKSearchAppReg::getAppointmentNumber() {
    RecordRequests::sendChange(
        changeTap_, RecordRequests::takeNumber(dicCurrentSelect_["appId"]), "取号成功",
        [this] { getAppointMentList(); }, shared_from_this());
}

// Asks for the ways to pay this fee and passes the chosen one on to payWithPayMode. It goes
// through changeTap_, the same gate as the other changes, so a payment cannot be started alongside
// a cancellation that still holds it.
void QVKSearchAppReg::getPayInfoWithFee(const Value& fee) {
    changeTap_.run([&] {
        RecordRequests::payModes(Screen::Older, fee, [this](const Value& mode) {
            payWithPayMode(mode);
        }).start(shared_from_this());
    });
}

void QVKSearchAppReg::payWithPayMode(const Value& mode) {
    std::weak_ptr<QVKSearchAppReg> weak = self<QVKSearchAppReg>();
    // Raised before the hand-over, because a result that came while payLockedNumber is still
    // running would otherwise be ignored. If nothing was handed over the flag is lowered again, so
    // that a later notification is not taken for this screen's payment.
    paying_ = true;
    bool handed = RecordRequests::payLockedNumber(mode, dicOrder_, [weak](const Value& result) {
        pf::ProgressHUD::dismiss();
        if (auto self = weak.lock()) self->payResultWithObject(result);
    });
    if (!handed) paying_ = false;
}

void QVKSearchAppReg::payResultWithObject(const Value& result) {
    // Only this screen's own payment, and only once.
    if (!paying_) return;
    // Lowered before anything else is done: when the library and the notification both report the
    // same payment, the second finds false and returns.
    paying_ = false;
    // Any status but 9000 is told as a failure and no confirmation is begun. A new attempt has to
    // pass through payWithPayMode, which raises paying_ again.
    if (result["resultStatus"].integerValue() != 9000) {
        AllMethod::showAltMsg(Value("缴费失败"));
        return;
    }
    // Alipay took it; the hospital's locked numbers tell whether it heard.
    auto weak = weakSelf<QVKSearchAppReg>();
    RecordRequests::confirmLockedTrade(
        dicOrder_["HISTradeNo"],
        [weak] {
            // The user is told even if the screen has gone meanwhile; the weak pointer guards just
            // the part that touches the screen.
            AllMethod::showAltMsg(Value("交费成功"));
            auto s = weak.lock();
            if (!s) return;
            s->segHead_->setSelectedSegmentIndex(0);
            // Set together with the control, since load drops the answer for a segment that is not
            // in curSel_. The three lines do by hand what a tap on 挂号 does.
            s->curSel_ = 0;
            s->getRegList();
        },
        [weak] {
            // The list itself is unchanged here; the redraw matters only while the locked numbers
            // are the ones shown.
            if (auto s = weak.lock(); s && s->curSel_ == 2) s->myTable_->reloadData();
        });
}

// Builds the markup for the kind in curSel_, not for a kind found in the record. The arguments are
// matched to the placeholders by position: eight for a registration, seven for an appointment, six
// for a locked number.
std::string QVKSearchAppReg::rowMarkup(const Value& r) const {
    auto t = [](const Value& v) { return textOrEmpty(v); };
    if (curSel_ == 0)
        return pf::format(
            "<font size=14 color='#838383'>排队号：</font><font size=16 color='#eb7300'>%@号 %@ %@</font><p><font "
            "size=14 color='#838383'>状态：</font><font size=16 color='#61ca00'>%@</font></p><p><font size=14 "
            "color='#838383'>科室：</font><font size=16 color='#376eaa'>%@ %@</font></p><p><font size=14 "
            "color='#838383'>医生：</font><font size=16 color='#838383'>%@ %@</font></p>",
            t(r["seqCode"]), dateText(r["registerDate"]), t(r["admitTimeRange"]), t(r["registerState"]),
            t(r["departmentName"]), t(r["admitAddress"]), t(r["doctorName"]), t(r["doctorSessType"]));
    if (curSel_ == 1)
        return pf::format(
            "<font size=14 color='#838383'>预约时间：</font><font size=16 color='#eb7300'>%@ %@ %@</font><p><font "
            "size=14 color='#838383'>预约状态：</font><font size=16 color='#61ca00'>%@</font></p><p><font size=14 "
            "color='#838383'>预约科室：</font><font size=16 color='#376eaa'>%@</font></p><p><font size=14 "
            "color='#838383'>预约医生：</font><font size=16 color='#838383'>%@ %@</font></p>",
            dateText(r["admitDate"]), t(r["sessionName"]), t(r["admitTimeRange"]), t(r["appStatus"]),
            t(r["departmentName"]), t(r["doctorName"]), t(r["doctorSessType"]));
    // The date stands beside the department, and the third line takes RemaindTime. A record
    // without that key shows "0分钟"; one with "12" shows "12分钟".
    return pf::format(
        "<font size=14 color='#838383'>挂号费用：</font><font size=16 color='#eb7300'>%@元</font><p><font size=14 "
        "color='#838383'>就诊科室：</font><font size=16 color='#61ca00'>%@ %@</font></p><p><font size=14 "
        "color='#838383'>申请时间：</font><font size=16 color='#376eaa'>%@分钟</font></p><p><font size=14 "
        "color='#838383'>就诊医生：</font><font size=16 color='#838383'>%@ %@</font></p>",
        t(r["Fee"]), t(r["admDept"]), dateText(r["admDate"]), r.containsKey("RemaindTime") ? t(r["RemaindTime"]) : "0",
        t(r["doctorName"]), t(r["doctorSessType"]));
}

std::int64_t QVKSearchAppReg::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(arrList_.count());
}

pf::CGFloat QVKSearchAppReg::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return kSearchAppRowHeight;
}

std::shared_ptr<pf::UITableViewCell> QVKSearchAppReg::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                     const pf::NSIndexPath& ip) {
    auto [cell, label] = richTextCell(tableView, kCellId, pf::CGRectMake(10, 5, screenWidth() - 20, 100), 0);
    cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    // A row beyond the list gets a cell whose text is not set here, instead of a read past the
    // end.
    if (static_cast<std::size_t>(ip.row) < arrList_.count())
        label->setText(rowMarkup(arrList_[static_cast<std::size_t>(ip.row)]));
    return cell;
}

pf::Value QVKSearchAppReg::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return RecordRequests::recordKey(arrList_[static_cast<std::size_t>(ip.row)]);
}

void QVKSearchAppReg::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (static_cast<std::size_t>(ip.row) >= arrList_.count()) return;
    dicCurrentSelect_ = arrList_[static_cast<std::size_t>(ip.row)];
    // An appointment the hospital already reports as cancelled joins the blocked ones, so the test
    // below refuses it the same way as one cancelled from this screen.
    if (dicCurrentSelect_["appStatus"] == "已取消") block(dicCurrentSelect_);
    std::shared_ptr<pf::UIActionSheet> sheet;
    auto me = self<QVKSearchAppReg>();
    if (curSel_ == 0) {
        // No 退号 of a registration that names no registerId or whose dates do not read.
        if (!RecordRequests::withdrawable(dicCurrentSelect_)) return;
        sheet = std::make_shared<pf::UIActionSheet>("", me, "取消", "", std::vector<std::string>{"退号"});
    } else if (curSel_ == 1) {
        if (hasCancel(dicCurrentSelect_) || !RecordRequests::datesRead(dicCurrentSelect_)) return;
        sheet = std::make_shared<pf::UIActionSheet>("", me, "取消", "", std::vector<std::string>{"取号", "取消预约"});
    } else {
        // A number whose payment the hospital has not confirmed is not paid twice.
        if (PaymentConfirmation::isPending(RecordRequests::tradeBill(dicCurrentSelect_["HISTradeNo"])))
            return AllMethod::showAltMsg(Value(PaymentConfirmation::kPending));
        // Nor is a fee, or a day, that does not read.
        if (!moneyButtonLive(RecordRequests::recordFee(dicCurrentSelect_)) ||
            !RecordRequests::datesRead(dicCurrentSelect_))
            return;
        // Kept apart from dicCurrentSelect_: a tap on a registration or appointment during a
        // payment replaces that one, while the trade number to confirm is still read from here.
        dicOrder_ = dicCurrentSelect_;
        sheet = std::make_shared<pf::UIActionSheet>("", me, "取消", "", std::vector<std::string>{"继续交费"});
    }
    // Remembered because the segment may change while the sheet is open; the buttons then still
    // mean what they said.
    sheetKind_ = curSel_;
    sheet->showInView(view());
}

// The index counts the sheet's own actions in the order given: for an appointment 0 is 取号 and 1 is
// 取消预约. An index that fits no branch does nothing.
void QVKSearchAppReg::actionSheetClickedButtonAtIndex(pf::UIActionSheet&, std::int64_t index) {
    // The sheet acts on the kind it was shown for.
    if (sheetKind_ == 0 && index == 0) {
        cancelRegist();
    } else if (sheetKind_ == 1 && index == 0) {
        getAppointmentNumber();
    } else if (sheetKind_ == 1 && index == 1) {
        cancelAppointment();
        // Blocked without waiting for the answer, so another tap on the same row opens no sheet.
        // It follows the call, which reads the appId from the same record.
        block(dicCurrentSelect_);
    } else if (sheetKind_ == 2 && index == 0 &&
               !PaymentConfirmation::isPending(RecordRequests::tradeBill(dicOrder_["HISTradeNo"]))) {
        // The pending test was made when the sheet opened and is made again in the condition
        // above, as the payment may have become pending in between.
        getPayInfoWithFee(dicOrder_["Fee"]);
    }
}

}  // namespace qv
