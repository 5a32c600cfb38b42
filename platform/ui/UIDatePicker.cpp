#include "platform/ui/UIDatePicker.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/WheelColumn.h"

namespace pf {

namespace {

struct WheelKind {
    NSCalendarUnit unit;
    const char* format;  // of the value shown
    const char* name;    // of the unit, for the buttons' labels
};

std::vector<WheelKind> wheelsOf(UIDatePickerMode mode) {
    const WheelKind year{NSCalendarUnitYear, "%ld年", "年"}, month{NSCalendarUnitMonth, "%02ld月", "月"},
        day{NSCalendarUnitDay, "%02ld日", "日"}, hour{NSCalendarUnitHour, "%02ld时", "时"},
        minute{NSCalendarUnitMinute, "%02ld分", "分"};
    switch (mode) {
        case UIDatePickerMode::Date:
            return {year, month, day};
        case UIDatePickerMode::DateAndTime:
            return {year, month, day, hour, minute};
        default:
            return {hour, minute};
    }
}

}  // namespace

UIDatePicker::UIDatePicker(const CGRect& frame)
    : UIControl(CGRect{frame.origin, {CGRectIsEmpty(frame) ? 320 : frame.size.width, 216}}), date_(dateNow()) {
    buildWheels();
}

void UIDatePicker::setFrame(const CGRect& frame) { UIControl::setFrame({frame.origin, {frame.size.width, 216}}); }

void UIDatePicker::setDatePickerMode(UIDatePickerMode m) {
    mode_ = m;
    buildWheels();
}

void UIDatePicker::setDate(Date d, bool) {
    date_ = clamp(d);
    showDate();
}

void UIDatePicker::setMinimumDate(std::optional<Date> d) {
    minimum_ = d;
    setDate(date_);
}

void UIDatePicker::setMaximumDate(std::optional<Date> d) {
    maximum_ = d;
    setDate(date_);
}

Date UIDatePicker::clamp(Date d) const {
    if (minimum_ && d.seconds < minimum_->seconds) d = *minimum_;
    if (maximum_ && d.seconds > maximum_->seconds) d = *maximum_;
    return d;
}

void UIDatePicker::userPickDate(Date d) {
    if (!isEnabled()) return;
    Date picked = clamp(d);
    if (picked == date_) return;
    date_ = picked;
    showDate();
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UIDatePicker::buildWheels() {
    for (auto& w : wheels_) w.column->removeFromSuperview();
    wheels_.clear();
    for (const WheelKind& kind : wheelsOf(mode_)) {
        NSCalendarUnit unit = kind.unit;
        WheelColumn c = makeWheelColumn(kind.name, [this, unit](int step) {
            userPickDate(NSCalendar::currentCalendar().dateByAddingUnit(unit, step, date_));
        });
        Wheel w{kind.unit, c.column, c.value};
        addSubview(w.column);
        wheels_.push_back(std::move(w));
    }
    showDate();
    setNeedsLayout();
}

void UIDatePicker::showDate() {
    auto kinds = wheelsOf(mode_);
    NSCalendar calendar;
    for (std::size_t i = 0; i < wheels_.size() && i < kinds.size(); ++i)
        wheels_[i].value->setText(format(kinds[i].format, calendar.component(kinds[i].unit, date_)));
}

void UIDatePicker::layoutSubviews() {
    CGRect b = bounds();
    if (wheels_.empty()) return;
    CGFloat w = b.size.width / static_cast<CGFloat>(wheels_.size());
    for (std::size_t i = 0; i < wheels_.size(); ++i)
        layoutWheelColumn({wheels_[i].column, wheels_[i].value},
                          {{w * static_cast<CGFloat>(i), 0}, {w, b.size.height}});
}

std::string UIDatePicker::dateText() const {
    static const char* patterns[] = {"HH:mm", "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "HH:mm"};
    return NSDateFormatter(patterns[static_cast<int>(mode_)]).stringFromDate(date_);
}

void UIDatePicker::inspect(Dict& node) const {
    UIControl::inspect(node);
    static const char* modes[] = {"time", "date", "dateAndTime", "countDownTimer"};
    node.set("mode", modes[static_cast<int>(mode_)]);
    node.set("date", date_);
    node.set("dateText", dateText());
}

}  // namespace pf
