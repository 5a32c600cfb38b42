/*
 * Shows one date on a row of wheels, one per calendar unit of the mode. Turning a wheel computes a
 * new date from date_, userPickDate clamps and stores it, and showDate then sets each wheel from
 * it again, because changing one unit can change another's value or row count. Dates set in code
 * take the same clamp but send no event. Changing the mode rebuilds the wheels.
 */
#include "platform/ui/UIDatePicker.h"

#include <algorithm>

#include "platform/foundation/Format.h"
#include "platform/foundation/NSDateFormatter.h"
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

// An empty frame gets the width 320 but keeps its origin. date_ is set before buildWheels runs,
// which reads it to place the rows.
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

// Setting the date again pulls it inside the new bound and refreshes the year wheel's range.
void UIDatePicker::setMinimumDate(std::optional<Date> d) {
    minimum_ = d;
    setDate(date_);
}

void UIDatePicker::setMaximumDate(std::optional<Date> d) {
    maximum_ = d;
    setDate(date_);
}

// The maximum is applied last, so it wins if the bounds cross.
Date UIDatePicker::clamp(Date d) const {
    if (minimum_ && d.seconds < minimum_->seconds) d = *minimum_;
    if (maximum_ && d.seconds > maximum_->seconds) d = *maximum_;
    return d;
}

void UIDatePicker::userPickDate(Date d) {
    if (!isEnabled()) return;
    Date picked = clamp(d);
    // Without a change there is no event, as when a step runs into a bound.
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
        const char* shown = kind.format;
        // The callbacks read date_ and the bounds when they run, so they follow later changes;
        // they hold a raw pointer to the picker that owns the column.
        auto column = std::make_shared<WheelColumn>(
            kind.name,
            [this, unit](int step) { userPickDate(NSCalendar::currentCalendar().dateByAddingUnit(unit, step, date_)); },
            [this, unit, shown](std::int64_t row) { return format(shown, rowsOf(unit).first + row); },
            [this, unit](std::int64_t row) {
                NSCalendar calendar;
                std::int64_t value = rowsOf(unit).first + row;
                // Moves by the difference from the value shown: from March, row 4 means month 1 +
                // 4 = 5, so two months are added.
                userPickDate(calendar.dateByAddingUnit(unit, value - calendar.component(unit, date_), date_));
                // A date out of the bounds, or a disabled picker, turns the wheel back.
                showDate();
            });
        addSubview(column);
        wheels_.push_back({kind.unit, std::move(column)});
    }
    showDate();
    setNeedsLayout();
}

std::pair<std::int64_t, std::int64_t> UIDatePicker::rowsOf(NSCalendarUnit unit) const {
    NSCalendar calendar;
    switch (unit) {
        case NSCalendarUnitYear: {
            // The years within the bounds; without them, those of four digits.
            std::int64_t year = calendar.component(unit, date_);
            // The current year is kept in the range so its row is never negative. Bounds in 2010
            // and 2020 with a date in 2015 give {2010, 11}.
            std::int64_t first = std::min(year, minimum_ ? calendar.component(unit, *minimum_) : 1);
            std::int64_t last = std::max(year, maximum_ ? calendar.component(unit, *maximum_) : 9999);
            return {first, last - first + 1};
        }
        case NSCalendarUnitMonth:
            return {1, 12};
        case NSCalendarUnitDay: {
            // The days of the month shown: the day before the first of the next.
            NSDateComponents next = calendar.components(NSCalendarUnitYear | NSCalendarUnitMonth, date_);
            // In February 2024 this leads to 1 March, and a day back gives 29. In December the
            // month becomes 13; if that yields no date, the fallback of 31 still fits.
            next.month += 1;
            next.day = 1;
            auto first = calendar.dateFromComponents(next);
            if (!first) return {1, 31};
            return {1, calendar.component(NSCalendarUnitDay, calendar.dateByAddingUnit(NSCalendarUnitDay, -1, *first))};
        }
        case NSCalendarUnitHour:
            return {0, 24};
        default:
            return {0, 60};
    }
}

void UIDatePicker::showDate() {
    NSCalendar calendar;
    for (auto& w : wheels_) {
        auto [first, count] = rowsOf(w.unit);
        // The count comes first, so the row shown lies in the new range, as when a turn from
        // January to February shortens the day wheel.
        w.column->setNumberOfRows(count);
        w.column->showRow(calendar.component(w.unit, date_) - first);
    }
}

void UIDatePicker::layoutSubviews() {
    CGRect b = bounds();
    if (wheels_.empty()) return;
    CGFloat w = b.size.width / static_cast<CGFloat>(wheels_.size());
    for (std::size_t i = 0; i < wheels_.size(); ++i)
        wheels_[i].column->setFrame({{w * static_cast<CGFloat>(i), 0}, {w, b.size.height}});
}

std::string UIDatePicker::dateText() const {
    // Indexed by the enum's value, so the order must match UIDatePickerMode.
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
