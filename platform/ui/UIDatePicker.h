// The date picker: a date shown on spinning wheels, in time, date, date and
// time or countdown mode, kept within an optional minimum and maximum. A
// person turns the wheels (UIEvents::pickDate); the picker then sends
// ValueChanged. Setting the date in code sends nothing.
#pragma once

#include <optional>

#include "platform/ui/UIControl.h"

namespace pf {

enum class UIDatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class UIDatePicker : public UIControl {
    PF_CLASS(UIDatePicker, UIControl)
public:
    // 320 x 216 points, showing the date of its making.
    explicit UIDatePicker(const CGRect& frame = CGRectZero);

    UIDatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(UIDatePickerMode m) { mode_ = m; }
    Date date() const { return date_; }
    void setDate(Date d, bool animated = false);
    const std::optional<Date>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<Date> d);
    const std::optional<Date>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<Date> d);

    // A person turns the wheels to the date (kept within the bounds):
    // ValueChanged when the date changed.
    void userPickDate(Date d);

    CGSize sizeThatFits(CGSize) const override { return {320, 216}; }
    void inspect(Dict& node) const override;
    // The date as the wheels show it, in the device's zone.
    std::string visibleText() const override;

private:
    Date clamp(Date d) const;
    UIDatePickerMode mode_ = UIDatePickerMode::DateAndTime;
    Date date_;
    std::optional<Date> minimum_, maximum_;
};

}  // namespace pf
