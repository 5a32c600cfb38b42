// The date picker: a date on wheels, in time, date, date and time or
// countdown mode, kept within an optional minimum and maximum. Each wheel
// (year, month, day, hour, minute as the mode shows them) is drawn as its
// value between a "▲" and a "▼" button that turn it by one step, and turns
// by the wheel or a drag as a scroll view does, settling on a value
// (WheelColumn), so a person in the simulator can turn it too;
// UIEvents::pickDate turns the wheels to a whole date at once. The year
// wheel runs over the years of the bounds (without them, the years of four
// digits), the month's from 1 to 12, the day's over the days of the month
// shown, the hour's and the minute's round the clock; each stops at its
// ends, and a value out of the bounds turns back to them. A turn by a
// person sends ValueChanged; setting the date in code sends nothing.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/NSCalendar.h"
#include "platform/ui/UIControl.h"

namespace pf {

class WheelColumn;

enum class UIDatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class UIDatePicker : public UIControl {
    PF_CLASS(UIDatePicker, UIControl)
public:
    // 320 x 216 points, showing the date of its making.
    explicit UIDatePicker(const CGRect& frame = CGRectZero);
    // The phone's picker (of the system versions before 9) keeps its own
    // height of 216 points, whatever frame it is given.
    void setFrame(const CGRect& frame) override;

    UIDatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(UIDatePickerMode m);
    Date date() const { return date_; }
    void setDate(Date d, bool animated = false);
    const std::optional<Date>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<Date> d);
    const std::optional<Date>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<Date> d);

    CGSize sizeThatFits(CGSize) const override { return {320, 216}; }
    void layoutSubviews() override;
    // The date as the wheels show it, in the device's zone.
    std::string dateText() const;

protected:
    void inspect(Dict& node) const override;

private:
    friend class UIEvents;
    // A person turns the wheels to the date (kept within the bounds):
    // ValueChanged when the date changed.
    void userPickDate(Date d);

    struct Wheel {
        NSCalendarUnit unit;
        std::shared_ptr<WheelColumn> column;
    };
    Date clamp(Date d) const;
    // The value of the wheel's first row and the number of its rows, for
    // the date shown.
    std::pair<std::int64_t, std::int64_t> rowsOf(NSCalendarUnit unit) const;
    void buildWheels();
    void showDate();
    UIDatePickerMode mode_ = UIDatePickerMode::DateAndTime;
    Date date_;
    std::optional<Date> minimum_, maximum_;
    std::vector<Wheel> wheels_;
};

}  // namespace pf
