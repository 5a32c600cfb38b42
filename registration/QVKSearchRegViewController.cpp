/*
 * Shows three lists in one table, each loaded by its own request: section 0 the locked numbers, 1
 * the registrations, 2 the appointments. load puts an answer into the list that listOf names and
 * marks in unread_ a section that has nothing to show because its read failed. The row buttons act
 * on the record at their row: a refund or cancellation is asked about first and then sent from
 * dicCurrentSelect_, while a payment goes from gotoPayEvent through getPayInfoWithFee to
 * payWithPayMode with dicOrder_. Changes are followed by new reads of the lists they affect.
 */
#include "registration/QVKSearchRegViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/DateText.h"
#include "core/ListAnswer.h"
#include "core/Look.h"
#include "core/PaymentConfirmation.h"
#include "platform/foundation/Format.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalScreens.h"
#include "registration/RecordRequests.h"
#include "widgets/DotLineView.h"
#include "widgets/FIXUIButton.h"

namespace qv {

using pf::Value;

namespace {
// The button's place and the centring of the text are both worked out from this height.
constexpr pf::CGFloat kSearchRegRowHeight = 150;
constexpr pf::CGFloat kUnreadRowHeight = 80;
using Screen = RecordRequests::Screen;
}  // namespace

void QVKSearchRegViewController::viewDidLoad() {
    // A wallet's word about a locked number's payment: the locks are read again.
    PaymentConfirmation::watch(*this, [weak = weakSelf<QVKSearchRegViewController>()] {
        // Only the locked numbers are read again here; the registrations are left as they are.
        if (auto self = weak.lock()) self->getLockList();
    });
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setTitle("挂号记录");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    // Taken once, before the requests, because rowMarkup prints it in each row; the records are
    // not asked for a hospital name.
    hospitalName_ = textOrEmpty(HospitalContext::hospitalName());
    // The three reads are independent and may end in any order, since each writes to its own
    // section. They start before the table is made, which is why load tests myTableView_ before
    // reloading.
    getLockList();
    getRegList();
    getAppointMentList();
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 70));
    myTableView_->setTableFooterView(std::make_shared<pf::UIView>());
    myTableView_->setDataSource(self<QVKSearchRegViewController>());
    myTableView_->setDelegate(self<QVKSearchRegViewController>());
    view()->addSubview(myTableView_);
}

void QVKSearchRegViewController::viewWillAppear(bool) { setRootTabBarHidden(*this, true); }

// Maps a section to its list, by reference so that load can replace it. Anything but 0 and 1 means
// the appointments. The same numbers are used in load's callers, reloadPart, rowMarkup and the
// cells, so they must be changed together.
Value& QVKSearchRegViewController::listOf(std::int64_t section) {
    return section == 0 ? lockArrList_ : section == 1 ? regArrList_ : appArrList_;
}

// The records shown stay until an answer replaces them.
void QVKSearchRegViewController::load(HospitalCall call, std::int64_t section) {
    // Set by the success callback and looked at when the call ends, to tell a failed read from an
    // answer with no records.
    auto read = std::make_shared<bool>(false);
    call.succeeded = [this, section, read](const HospitalAnswer&, const Value& r) {
        *read = true;
        listOf(section) = r;
    };
    call.ended = [this, section, read] {
        Value& list = listOf(section);
        // Makes sure the table counts an array, even when no answer has ever filled this list.
        if (!list.isArray()) list = Value::array();
        // Example: three registrations are shown and a new read fails: the count is 3, so they
        // stay and no note appears. If the first read fails the count is 0 and the note is shown.
        // An answer with no records sets read, so the section is simply empty.
        unread_[section] = !*read && list.count() == 0;
        if (myTableView_) myTableView_->reloadData();
    };
    call.start(shared_from_this());
}

void QVKSearchRegViewController::getLockList() { load(RecordRequests::lockList(), 0); }

void QVKSearchRegViewController::getRegList() { load(RecordRequests::registrationList(Screen::Records), 1); }

void QVKSearchRegViewController::getAppointMentList() { load(RecordRequests::appointmentList(), 2); }

// Runs from a tap on the note and loads that one section; the other two keep their rows and state.
void QVKSearchRegViewController::reloadPart(std::int64_t section) {
    if (section == 0) getLockList();
    else if (section == 1) getRegList();
    else getAppointMentList();
}

// The alert brings back only a button index, so isApp_ keeps which question was asked. The caller
// must have set dicCurrentSelect_ before.
void QVKSearchRegViewController::ask(const std::string& message, bool isApp) {
    isApp_ = isApp;
    std::make_shared<pf::UIAlertView>("提示", message, self<QVKSearchRegViewController>(), "否",
                                      std::vector<std::string>{"是"})
        ->show();
}

void QVKSearchRegViewController::gotoPay(std::int64_t row) {
    gotoPayEvent(lockArrList_[static_cast<std::size_t>(row)]);
}

// The record is copied before the question is put, so a list replaced while the alert is open does
// not change what is refunded.
void QVKSearchRegViewController::backPay(std::int64_t row) {
    dicCurrentSelect_ = regArrList_[static_cast<std::size_t>(row)];
    ask("是否要申请退款", false);
}

void QVKSearchRegViewController::backApp(std::int64_t row) {
    dicCurrentSelect_ = appArrList_[static_cast<std::size_t>(row)];
    ask("是否要取消预约", true);
}

void QVKSearchRegViewController::alertViewClickedButtonAtIndex(pf::UIAlertView&, std::int64_t buttonIndex) {
    // Button 0 is 否 and 1 is 是; nothing but 是 sends a request.
    if (buttonIndex != 1) return;
    isApp_ ? cancelAppointment() : cancelRegist();
}

// Unlike backPay, sends the request without a question of its own, so whoever calls it must have
// settled that with the user. backAppEvent does the same for an appointment.
void QVKSearchRegViewController::backPayEvent(const Value& record) {
    dicCurrentSelect_ = record;
    cancelRegist();
}

void QVKSearchRegViewController::backAppEvent(const Value& record) {
    dicCurrentSelect_ = record;
    cancelAppointment();
}

void QVKSearchRegViewController::gotoPayEvent(const Value& record) {
    // A number whose payment the hospital has not confirmed is not paid twice.
    if (PaymentConfirmation::isPending(RecordRequests::tradeBill(record["HISTradeNo"])))
        return AllMethod::showAltMsg(Value(PaymentConfirmation::kPending));
    // The same conditions hide the pay button in the cell. They are repeated here because this
    // method takes any record handed to it, not just one from a visible button.
    if (!moneyButtonLive(RecordRequests::recordFee(record)) || !RecordRequests::datesRead(record)) return;
    // Must be set before the ways to pay are asked for, since payWithPayMode reads the order from
    // here once a way is chosen.
    dicOrder_ = record;
    getPayInfoWithFee(record["Fee"]);
}

// On success the registrations alone are read again, as the other two lists hold no refunded
// registration.
void QVKSearchRegViewController::cancelRegist() {
    // A registration that names no registerId is offered no refund.
    if (auto call = RecordRequests::withdraw(Screen::Records, dicCurrentSelect_))
        RecordRequests::sendChange(
            changeTap_, std::move(*call), "退号成功,费用已退回", [this] { getRegList(); }, shared_from_this());
}

void QVKSearchRegViewController::cancelAppointment() {
    RecordRequests::sendChange(
        changeTap_, RecordRequests::cancelAppointment(dicCurrentSelect_["appId"]), "取消成功",
        [this] { getAppointMentList(); }, shared_from_this());
}

// The way to pay arrives later through the callback. changeTap_ is shared with the refund and the
// cancellation, so these changes pass one gate.
void QVKSearchRegViewController::getPayInfoWithFee(const Value& fee) {
    changeTap_.run([&] {
        RecordRequests::payModes(Screen::Records, fee, [this](const Value& mode) {
            payWithPayMode(mode);
        }).start(shared_from_this());
    });
}

void QVKSearchRegViewController::payWithPayMode(const Value& mode) {
    auto weak = weakSelf<QVKSearchRegViewController>();
    // Copied into the callback, so the trade confirmed is the one that was paid even if dicOrder_
    // has been replaced or the screen has gone by then.
    Value trade = dicOrder_["HISTradeNo"];
    RecordRequests::payLockedNumber(mode, dicOrder_, [weak, trade](const Value& result) {
        pf::ProgressHUD::dismiss();
        // Any status but 9000 ends here: no confirmation is begun and the lists are not read
        // again.
        if (result["resultStatus"].integerValue() != 9000) {
            AllMethod::showAltMsg(Value("缴费失败"));
            return;
        }
        // Alipay took it; the hospital's locked numbers tell whether it heard.
        // A number paid leaves them for the registrations: both are read.
        auto reload = [weak] {
            if (auto s = weak.lock()) {
                s->getLockList();
                s->getRegList();
            }
        };
        // Both outcomes read the lists again; the message of success is shown only when the trade
        // is confirmed. That message does not depend on the screen still being there, the reading
        // does.
        RecordRequests::confirmLockedTrade(
            trade,
            [reload] {
                AllMethod::showAltMsg(Value("交费成功"));
                reload();
            },
            reload);
        // Redraws without waiting for the confirmation, so the cells ask isPending afresh and the
        // paid row need not keep its old button until the lists arrive.
        if (auto s = weak.lock(); s && s->myTableView_) s->myTableView_->reloadData();
    });
}

std::string QVKSearchRegViewController::rowMarkup(const Value& record, std::int64_t section) const {
    std::string bold = AllMethod::getFontNameWithBold(true), plain = AllMethod::getFontNameWithBold(false);
    // A locked number has no visit time yet: its line shows the date it was locked for.
    // A date that does not read says so in its place.
    std::string date = dateText(section == 0 ? record["admDate"] : record["admitDate"]);
    // The line break before the fee is more than spacing: the cell looks for the last one to place
    // its dotted line, so it must stay directly in front of the fee paragraph. Each paragraph
    // takes its font first, then its text, which gives the order of the arguments.
    return pf::format(
        "<font size=17 face='%@' color='#4a4a4a'>%@</font><p><font face='%@' size=14 "
        "color='#9b9b9b'>%@</font></p><p><font face='%@' size=14 color='#9b9b9b'>%@</font></p><p><font face='%@' "
        "size=14 color='#9b9b9b'>%@ %@ %@</font></p><br><p><font face='%@' size=17 color='#ff5597'>%@</font></p>",
        bold, textOrEmpty(record["doctorName"]), plain, hospitalName_, plain, textOrEmpty(record["doctorSessType"]),
        plain, date, textOrEmpty(record["sessionName"]), textOrEmpty(record["admitTimeRange"]), bold,
        feeText(section == 0 ? record["Fee"] : record["feeSum"], "￥"));
}

std::int64_t QVKSearchRegViewController::numberOfSectionsInTableView(pf::UITableView&) { return 3; }

std::int64_t QVKSearchRegViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    // An unread section has an empty list, and its single row is the note. Height, cell, record
    // key and selection test the same flag first, so that this row is not looked up in the list.
    if (unread_[section]) return 1;
    return static_cast<std::int64_t>(listOf(section).count());
}

pf::CGFloat QVKSearchRegViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    return unread_[ip.section] ? kUnreadRowHeight : kSearchRegRowHeight;
}

pf::CGFloat QVKSearchRegViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) { return 5; }

std::shared_ptr<pf::UITableViewCell> QVKSearchRegViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    pf::CGFloat W = screenWidth();
    if (unread_[ip.section]) {
        // The part that could not be read, in its place; a tap loads it again.
        auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto note = listUnreadableNote(
            pf::CGRectMake(0, 0, W, kUnreadRowHeight),
            pf::action(*this, "reloadPart:", [this, part = ip.section](const auto&) { reloadPart(part); }));
        note->setHidden(false);
        cell->contentView()->addSubview(note);
        return cell;
    }
    // Record cells of all three sections share one identifier, so a cell may come back with the
    // button, colours and status of another kind. What differs between kinds is therefore set anew
    // below. The note's cell is made without this identifier and does not mix with them.
    auto cell = tableView.dequeueReusableCellWithIdentifier("SearchRegTableViewCell");
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "SearchRegTableViewCell");
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        auto text = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(10, 0, view()->bounds().size.width - 20, 120));
        // The tags 1 to 4 are how the views are found again when the cell is reused; the lookups
        // below must use the same numbers and types.
        text->setTag(1);
        text->setLineSpacing(4.6);
        cell->contentView()->addSubview(text);
        auto button = FIXUIButton::buttonWithType(pf::UIButtonType::Custom);
        // The button starts at 115 and is 30 high, so it ends at 145, 5 above the bottom of the
        // row.
        button->setFrame(pf::CGRectMake(W - 100, kSearchRegRowHeight - 35, 80, 30));
        button->setTag(2);
        button->layer()->borderWidth = 0.5;
        button->titleLabel()->setFont(AllMethod::getFontWithSize(15));
        cell->contentView()->addSubview(button);
        auto status = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 100, 0, 100, 30));
        status->setTag(3);
        status->setTextColor(RGB(156, 172, 242));
        status->setFont(AllMethod::getFontWithSize(15));
        cell->contentView()->addSubview(status);
        auto dots = std::make_shared<DotLineView>(pf::CGRectMake(0, 0, W, 10));
        dots->setTag(4);
        // Beneath the texts and the button: its white ground covers none.
        cell->contentView()->insertSubviewAtIndex(dots, 0);
    }
    auto content = cell->contentView();
    auto text = std::dynamic_pointer_cast<pf::RichTextLabel>(content->viewWithTag(1));
    auto button = std::dynamic_pointer_cast<FIXUIButton>(content->viewWithTag(2));
    auto status = std::dynamic_pointer_cast<pf::UILabel>(content->viewWithTag(3));
    auto dots = content->viewWithTag(4);
    Value list = listOf(ip.section);
    if (static_cast<std::size_t>(ip.row) >= list.count()) return cell;
    Value record = list[static_cast<std::size_t>(ip.row)];

    text->setText(rowMarkup(record, ip.section));
    // Measured after the text is set, as the height depends on it. A text 120 high is placed at
    // (150 - 120) / 2 = 15, equally far from both edges.
    pf::CGFloat h = text->optimumSize().height;
    text->setFrame(pf::CGRectMake(10, (kSearchRegRowHeight - h) / 2, view()->bounds().size.width - 20, h));

    button->setIndexPath(ip);
    // A reused button still carries the action of its former row. Without the removal a tap could
    // also run that one, for another record or even another kind of change.
    for (const char* s : {"gotoPay:", "backApp:", "backPay:"})
        button->removeTarget(nullptr, s, pf::UIControlEventAllEvents);
    pf::UIColor blue = RGB(74, 144, 226), red = RGB(251, 86, 106);
    std::int64_t row = ip.row;
    if (ip.section == 0 && PaymentConfirmation::isPending(RecordRequests::tradeBill(record["HISTradeNo"]))) {
        // No action is added in this branch, and the old ones are already gone, so a pending
        // number offers no way to pay from its row.
        button->setHidden(true);
        status->setText(PaymentConfirmation::kPending);
    } else if (ip.section == 0) {
        // A fee, or a day, that does not read is not paid.
        button->setHidden(!moneyButtonLive(RecordRequests::recordFee(record)) || !RecordRequests::datesRead(record));
        button->setTitle("立即付款", pf::UIControlStateNormal);
        button->setTitleColor(blue, pf::UIControlStateNormal);
        button->layer()->borderColor = blue;
        button->addTarget(pf::action(*this, "gotoPay:", [this, row](const auto&) { gotoPay(row); }),
                          pf::UIControlEventTouchUpInside);
        status->setText("待付款");
    } else if (ip.section == 1) {
        // The hidden state is set in both directions on each pass, because a reused button may
        // have been hidden by its former record.
        button->setHidden(!RecordRequests::refundable(record));
        button->setTitle("申请退款", pf::UIControlStateNormal);
        button->setTitleColor(red, pf::UIControlStateNormal);
        button->layer()->borderColor = red;
        button->addTarget(pf::action(*this, "backPay:", [this, row](const auto&) { backPay(row); }),
                          pf::UIControlEventTouchUpInside);
        status->setText(textOrEmpty(record["registerState"]));
    } else {
        // Cancelling is offered for the status code "I" with dates that read. For any other code
        // the button is prepared all the same but stays hidden.
        button->setHidden(!(record["appStatusCode"] == "I") || !RecordRequests::datesRead(record));
        button->setTitle("取消预约", pf::UIControlStateNormal);
        button->setTitleColor(red, pf::UIControlStateNormal);
        button->layer()->borderColor = red;
        button->addTarget(pf::action(*this, "backApp:", [this, row](const auto&) { backApp(row); }),
                          pf::UIControlEventTouchUpInside);
        status->setText(textOrEmpty(record["appStatus"]));
    }
    // The label shrinks to its text first, then is set against the right edge. With a width of 45
    // on a screen 320 wide it starts at 265 and leaves 10. Its top follows the text, whose frame
    // must be final by now.
    status->sizeToFit();
    pf::CGRect sf = status->frame();
    status->setFrame(pf::CGRectMake(W - sf.size.width - 10, text->frame().origin.y, sf.size.width, sf.size.height));
    // The dotted line lies in the empty line above the fee, clear of the
    // date above and the fee below: between the heights of the text down to
    // the date and down to the empty line.
    const std::string markup = text->text();
    // Two cuts of the same markup: up to the break, which ends with the date, and including the
    // break, which ends where the fee begins. The last break is taken, so one inside an earlier
    // field does not mislead.
    const std::size_t empty = markup.rfind("<br>"), feeLine = empty + std::string_view("<br>").size();
    pf::RichTextLabel measure(pf::CGRectMake(0, 0, text->frame().size.width, 0));
    // Width and line spacing must equal those of the shown text, else the lines wrap or stack
    // differently and the heights do not fit it.
    measure.setLineSpacing(text->lineSpacing());
    measure.setText(markup.substr(0, empty));
    const pf::CGFloat dateBottom = measure.optimumSize().height;
    measure.setText(markup.substr(0, feeLine));
    const pf::CGFloat feeTop = measure.optimumSize().height;
    // Example: with the text at 15, dateBottom 90 and feeTop 110, the middle is 100 and the frame
    // starts at 15 + 100 - 5 = 110. Being 10 high, it is centred on 115.
    dots->setFrame(pf::CGRectMake(0, text->frame().origin.y + (dateBottom + feeTop) / 2 - 5, W, 10));
    return cell;
}

// A part's note that it could not be read is no record.
pf::Value QVKSearchRegViewController::tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (unread_[ip.section]) return {};
    return RecordRequests::recordKey(listOf(ip.section)[static_cast<std::size_t>(ip.row)]);
}

void QVKSearchRegViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // The note has its own action for loading again, so selecting its row opens no detail.
    if (unread_[ip.section]) return;
    Value list = listOf(ip.section);
    if (static_cast<std::size_t>(ip.row) >= list.count()) return;
    auto detail = std::make_shared<QVKOrderDetailViewController>();
    detail->setDicData(list[static_cast<std::size_t>(ip.row)]);
    // The section number tells the detail which kind of record it was given. This screen is set as
    // its delegate before the push.
    detail->setDicFlag(ip.section);
    detail->setDelegate(self<QVKSearchRegViewController>());
    navigationController()->pushViewController(detail, true);
}

}  // namespace qv
