/*
 * Shows a doctor's card and a seven-day grid of sessions that can be booked. The caller sets the
 * doctor through performSelector and the named properties; viewDidLoad then builds the views and
 * requests the schedule, and parseDate turns the answer into day headings and buttons. Each
 * button's tag encodes a position in scheduleList_ and the kind of booking, which
 * registerAppointAction decodes to open the pop-up, so that list must keep its order while the
 * buttons exist. Either payment outcome closes the pop-up and leads to the same next screen.
 */
#include "registration/DoctorSchedule.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "registration/HospitalCall.h"
#include "registration/HospitalCatalogue.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
// The two heading lines, dates and weekday names, lie above the first session row at 265.
constexpr pf::CGFloat kDateY = 212, kWeekDayY = 232;
constexpr pf::CGFloat kButtonSide = 22, kButtonX = 42;
constexpr int kDays = 7;

// The row of a session, or none for a session the grid has no row for.
std::optional<pf::CGFloat> rowOf(const Value& session) {
    if (session == "上午") return 265;
    if (session == "下午") return 306;
    if (session == "全天") return 347;
    return std::nullopt;
}

// Common start of both requests of this screen. The no-answer handler set here is a default that a
// caller may replace, as collectDoctor does.
HospitalCall scheduleCall(const char* code, const Value& given) {
    HospitalCall call = HospitalCall::ofRow(HospitalCatalogue::row(code, "DoctorSchedule"), given);
    call.label = "department";
    call.noAnswer = HospitalCall::alertWhy();
    return call;
}
}  // namespace

const PropertyTable<DoctorSchedule>& DoctorSchedule::propertyTable() {
    using P = PropertyTable<DoctorSchedule>::Property;
    // Makes a setter from a pointer to a string member, so a further text property needs only one
    // more line in the table.
    auto text = [](std::string DoctorSchedule::*member) {
        return P::Setter([member](DoctorSchedule& s, const Value& v) { s.*member = v.stringValue(); });
    };
    static const PropertyTable<DoctorSchedule> table{
        {"doctorName", text(&DoctorSchedule::doctorName_)},
        {"departmentName", text(&DoctorSchedule::departmentName_)},
        {"doctorTitle", text(&DoctorSchedule::doctorTitle_)},
        {"doctorRemark", text(&DoctorSchedule::doctorRemark_)},
        {"doctorCode", text(&DoctorSchedule::doctorCode_)},
        {"departmentCode", text(&DoctorSchedule::departmentCode_)},
    };
    return table;
}

// Has to name the same selector that performSelector handles, or callers that ask first would be
// told no.
bool DoctorSchedule::respondsToSelector(std::string_view selector) const {
    return selector == "initWithDoctorInfo:" || pf::UIViewController::respondsToSelector(selector);
}

Value DoctorSchedule::performSelector(std::string_view selector, const std::vector<Value>& args) {
    if (selector == "initWithDoctorInfo:") {
        // A call without arguments passes a nil value on instead of reading past the end of the
        // list.
        initWithDoctorInfo(args.empty() ? Value() : args[0]);
        return {};
    }
    return pf::UIViewController::performSelector(selector, args);
}

std::string DoctorSchedule::weekDayName(std::int64_t index) {
    static const char* kNames[] = {"日", "一", "二", "三", "四", "五", "六"};
    // Index 0 is Sunday. Adding 7 between the two remainders keeps negative indexes in range: -1
    // gives -1, then 6, Saturday. Index 8 gives 1, Monday.
    return kNames[((index % 7) + 7) % 7];
}

void DoctorSchedule::viewDidLoad() {
    view()->setBackgroundColor(RGB(247, 247, 247));
    setEdgesForExtendedLayout(pf::UIRectEdgeNone);
    setTitle("医生信息");
    setBackUpItem(*this, popAction(*this, "popViewControllerAnimated:"));
    // Comes before anything that touches a label, since the members are null until it has run.
    buildInterface();
    noReLable_->setHidden(true);

    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    userName_ = defaults.objectForKey("user_name");
    strUDID_ = defaults.objectForKey("udid");
    // Emptied before the request, because the answer's records are appended to it.
    scheduleList_ = Value::array();
    getDoctorSchedule();

    doctorNameLabel_->setText(doctorName_);
    departmentNameLabel_->setText(departmentName_);
    doctorTitleLabel_->setText(doctorTitle_);
    doctorNoteLabel_->setText(doctorRemark_);
    bgImageView_->setBackgroundColor(pf::UIColor::whiteColor());

    // A tap outside the pop-up closes it; one on the pop-up is the pop-up's.
    auto weak = weakSelf<DoctorSchedule>();
    view()->addGestureRecognizer(
        std::make_shared<pf::UITapGestureRecognizer>(nullptr, "dismissPopup", [weak](const auto& sender) {
            // The view owns the recognizer, so its handler keeps only a weak reference to the
            // screen.
            auto s = weak.lock();
            auto tap = std::dynamic_pointer_cast<pf::UIGestureRecognizer>(sender);
            if (!s || !tap) return;
            auto popup = pf::UIViewController_Popup::popupViewController(*s);
            if (popup && pf::CGRectContainsPoint(popup->view()->frame(), tap->locationInView(s->view().get()))) return;
            s->dismissPopup();
        }));
    pf::UIViewController_Popup::setBlurredBackground(*this, true);
}

// The interface file: the doctor's card at the top with the favourites
// button, the session names beside the grid, the label of no schedule.
void DoctorSchedule::buildInterface() {
    pf::CGFloat W = screenWidth();
    bgImageView_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, W, 200));
    view()->addSubview(bgImageView_);
    auto label = [&](pf::CGFloat x, pf::CGFloat y, pf::CGFloat w, double size, const pf::UIColor& colour) {
        auto l = std::make_shared<pf::UILabel>(pf::CGRectMake(x, y, w, 22));
        l->setFont(pf::UIFont::systemFontOfSize(size));
        l->setTextColor(colour);
        view()->addSubview(l);
        return l;
    };
    doctorNameLabel_ = label(15, 15, 150, 18, grey(51));
    doctorTitleLabel_ = label(170, 15, W - 185, 14, grey(102));
    departmentNameLabel_ = label(15, 45, W - 30, 14, grey(102));
    doctorNoteLabel_ = label(15, 75, W - 30, 14, grey(102));
    // Zero lines means no limit: the remark wraps within the taller frame set next, which replaces
    // the single-line height of 22.
    doctorNoteLabel_->setNumberOfLines(0);
    doctorNoteLabel_->setFrame(pf::CGRectMake(15, 75, W - 30, 80));

    collectButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    collectButton_->setFrame(pf::CGRectMake(W - 80, 160, 65, 30));
    collectButton_->setTitle("收藏", pf::UIControlStateNormal);
    collectButton_->setTitleColor(appBlue(), pf::UIControlStateNormal);
    collectButton_->setAccessibilityIdentifier("collectButton");
    auto weak = weakSelf<DoctorSchedule>();
    collectButton_->addTarget(
        nullptr, "collectDoctor:",
        [weak](const auto& sender) {
            auto s = weak.lock();
            if (s) s->collectDoctor(std::dynamic_pointer_cast<pf::UIButton>(sender));
        },
        pf::UIControlEventTouchUpInside);
    view()->addSubview(collectButton_);

    for (const char* session : {"上午", "下午", "全天"}) {
        // The result of rowOf is used unchecked because these three names are exactly the ones it
        // knows; a name added here needs a row there first.
        auto l = label(0, *rowOf(Value(session)), W / 8, 13, grey(102));
        l->setText(session);
        l->setTextAlignment(pf::NSTextAlignment::Center);
    }
    // Shares its place with the first session row. viewDidLoad hides it, and only an empty
    // schedule brings it back.
    noReLable_ = label(0, 265, W, 15, grey(153));
    noReLable_->setText("暂无排班信息");
    noReLable_->setTextAlignment(pf::NSTextAlignment::Center);
}

void DoctorSchedule::getDoctorSchedule() {
    HospitalCall call = scheduleCall(
        "20204", Value::dict({{"departmentCode", Value(departmentCode_)}, {"doctorCode", Value(doctorCode_)}}));
    call.status = "正在加载信息...";
    call.refused = HospitalCall::errorDesc();
    call.unreadable = HospitalCall::alertText("信息获取失败");
    call.succeeded = [this](const HospitalAnswer&, const Value& records) {
        // An empty answer stops here, so neither day headings nor buttons are drawn.
        if (records.count() == 0) {
            noReLable_->setHidden(false);
            return;
        }
        for (const Value& r : records.arrayValue()) scheduleList_.addObject(r);
        parseDate();
    };
    call.start(shared_from_this());
}

// Draws the seven headings first, then one button for each usable schedule entry. It adds views
// without removing earlier ones, so it is meant to run once per screen.
void DoctorSchedule::parseDate() {
    pf::CGFloat W = screenWidth();
    double now = pf::wallClockNow();
    pf::NSCalendar calendar;
    std::int64_t w = calendar.component(pf::NSCalendarUnitWeekday, pf::Date{now});
    // The calendar counts Sunday as 1 and Saturday as 7; this turns it into Monday 1 to Sunday 7.
    // On a Wednesday w is 4 and b is 3, so the heading for k = 4 asks for index 7, which
    // weekDayName wraps to Sunday.
    std::int64_t b = w == 1 ? 7 : w - 1;
    for (int k = 0; k < kDays; ++k) {
        // The width is split into eight columns, the first left to the session names. At a width
        // of 320 the days start at 40, 80 and so on up to 280.
        pf::CGFloat x = (k + 1) * W / 8;
        auto day = calendar.components(pf::NSCalendarUnitMonth | pf::NSCalendarUnitDay, pf::Date{now + k * 86400.0});
        auto date = std::make_shared<pf::UILabel>(pf::CGRectMake(x, kDateY, 38, 21));
        date->setText(pf::format("%d/%d", static_cast<int>(day.month), static_cast<int>(day.day)));
        date->setFont(pf::UIFont::systemFontOfSize(13));
        date->setTextColor(pf::UIColor::lightGrayColor());
        auto weekDay = std::make_shared<pf::UILabel>(pf::CGRectMake(x, kWeekDayY, 38, 21));
        weekDay->setText(weekDayName(b + k));
        weekDay->setFont(pf::UIFont::boldSystemFontOfSize(15));
        for (const auto& l : {date, weekDay}) {
            l->setTextAlignment(pf::NSTextAlignment::Center);
            view()->addSubview(l);
        }
    }

    pf::NSDateFormatter format("yyyy-MM-dd");
    // Days are counted from midnight, not from now: at 15:00 tomorrow's midnight is only nine
    // hours off, which would count as 0 whole days and put tomorrow's entry under today.
    pf::Date midnight = calendar.startOfDayForDate(pf::Date{now});
    auto weak = weakSelf<DoctorSchedule>();
    for (std::size_t i = 0; i < scheduleList_.count(); ++i) {
        const Value& entry = scheduleList_[i];
        auto row = rowOf(entry["sessionName"]);
        auto date = format.dateFromString(entry["scheduleDate"].stringValue());
        // An entry with an unknown session or an unreadable date gets no button, but it still
        // occupies its index, so the tags of later ones stay right.
        if (!row || !date) continue;
        // Days from today by the calendar; today and earlier days are 0.
        std::int64_t L = std::max<std::int64_t>(0, calendar.components(pf::NSCalendarUnitDay, midnight, *date).day);
        // The grid has columns for 0 to 6 days ahead only.
        if (L >= kDays) continue;
        auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        bool today = L == 0;
        // Two days ahead at a width of 320 gives 2 * 320 / 8 + 42 = 122, just inside the heading
        // column that starts at 120.
        button->setFrame(pf::CGRectMake(today ? kButtonX : L * W / 8 + kButtonX, *row, kButtonSide, kButtonSide));
        button->setBackgroundImage(pf::UIImage::imageNamed(today ? "btn_register" : "btn_appoint"),
                                   pf::UIControlStateNormal);
        // Today's button shows the number open for registration, later days the number open for
        // appointments.
        button->setTitle(entry[today ? "availableNum" : "availableAppNum"].stringValue(), pf::UIControlStateNormal);
        button->titleLabel()->setFont(pf::UIFont::boldSystemFontOfSize(11));
        button->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
        // Twice the index, plus 1 for an appointment: entry 3 gets tag 6 if it is for today and 7
        // if it is for a later day.
        button->setTag(static_cast<std::int64_t>(2 * i + (today ? 0 : 1)));
        button->addTarget(
            nullptr, "registerAppointAction:",
            [weak](const auto& sender) {
                auto s = weak.lock();
                if (s) s->registerAppointAction(std::dynamic_pointer_cast<pf::UIButton>(sender));
            },
            pf::UIControlEventTouchDown);
        view()->addSubview(button);
    }
}

void DoctorSchedule::registerAppointAction(const std::shared_ptr<pf::UIButton>& button) {
    if (!button) return;
    std::int64_t tag = button->tag();
    auto index = static_cast<std::size_t>(tag / 2);
    // The sign needs its own test, because -1 / 2 is 0 and would pass as the first entry. For
    // valid tags, 7 gives index 3 and, being odd, an appointment.
    if (tag < 0 || index >= scheduleList_.count()) return;
    actionType_ = tag % 2 == 1 ? "appoint" : "register";
    auto popup = std::make_shared<QWZAppRegViewController>();
    // The pop-up receives its delegate, entry, doctor info and action type before it is presented.
    popup->setDelegate(self<DoctorSchedule>());
    popup->setDic(scheduleList_[index]);
    popup->setCurrentDocInfo(dicDocInfo_);
    popup->setActionType(actionType_);
    pf::UIViewController_Popup::presentPopupViewController(self<DoctorSchedule>(), popup, true);
}

// The button is disabled while the request runs, so a second tap can't send it twice. Refusal, an
// unreadable answer and no answer enable it again; success leaves it disabled.
void DoctorSchedule::collectDoctor(const std::shared_ptr<pf::UIButton>& button) {
    if (!button) return;
    button->setEnabled(false);
    std::weak_ptr<pf::UIButton> weakButton = button;
    auto enable = [weakButton] {
        if (auto b = weakButton.lock()) b->setEnabled(true);
    };
    HospitalCall call = scheduleCall(
        "20212", Value::dict({{"departmentCode", Value(departmentCode_)}, {"doctorCode", Value(doctorCode_)}}));
    call.status = "正在收藏医生信息...";
    call.succeeded = [](const HospitalAnswer&, const Value&) { pf::ProgressHUD::showSuccessWithStatus("收藏成功"); };
    call.refused = [enable](const HospitalAnswer* answer, const std::string&) {
        // A refusal may come without an answer; -1 then selects the general message.
        long code = answer ? answer->code() : -1;
        pf::ProgressHUD::showErrorWithStatus(code == 201 ? "入参不完整" : code == 202 ? "重复收藏" : "信息获取失败");
        enable();
    };
    call.unreadable = [enable](const HospitalAnswer*, const std::string&) {
        pf::ProgressHUD::showErrorWithStatus("信息获取失败");
        enable();
    };
    // Replaces the default from scheduleCall but still calls the same alert, adding only the
    // button's release.
    call.noAnswer = [enable, why = HospitalCall::alertWhy()](const std::string& reason) {
        why(reason);
        enable();
    };
    call.start(shared_from_this());
}

void DoctorSchedule::backAction() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Taps outside a pop-up arrive here even when none is open, so its presence is checked first.
void DoctorSchedule::dismissPopup() {
    if (pf::UIViewController_Popup::popupViewController(*this))
        pf::UIViewController_Popup::dismissPopupViewControllerAnimated(self<DoctorSchedule>(), true);
}

void DoctorSchedule::didPaySuccess() { openRecords(); }
void DoctorSchedule::didPayFail() { openRecords(); }

// The pop-up is dismissed before the push, since it belongs to this screen and not to the one that
// follows.
void DoctorSchedule::openRecords() {
    pf::UIViewController_Popup::dismissPopupViewControllerAnimated(self<DoctorSchedule>(), true);
    pushScreenNamed(navigationController(), "QVKSearchAppReg", {});
}

ScheduleCell::ScheduleCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    // The date and session columns are fixed from the left, the two number columns from the right
    // edge: at a width of 320 they start at 190 and 250.
    pf::CGFloat W = screenWidth();
    scheduleDateLabel = cellLabel(*this, 15, 12, 110);
    sessionNameLabel = cellLabel(*this, 130, 12, 60);
    availabelNumLabel = cellLabel(*this, W - 130, 12, 55);
    availableAppNumLabel = cellLabel(*this, W - 70, 12, 55);
}

}  // namespace qv
