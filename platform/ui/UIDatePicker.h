// The date picker: a date on wheels, in time, date, date and time or
// countdown mode, kept within an optional minimum and maximum. Each wheel
// (year, month, day, hour, minute as the mode shows them) is drawn as its
// value between a "▲" and a "▼" button that turn it by one step, so a
// person in the simulator can turn it too; UIEvents::pickDate turns the
// wheels to a whole date at once. A turn by a person sends ValueChanged;
// setting the date in code sends nothing.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/NSCalendar.h"
#include "platform/ui/UIControl.h"

namespace pf {

class UIButton;
class UILabel;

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
        std::shared_ptr<UIView> column;
        std::shared_ptr<UILabel> value;
    };
    Date clamp(Date d) const;
    void buildWheels();
    void showDate();
    UIDatePickerMode mode_ = UIDatePickerMode::DateAndTime;
    Date date_;
    std::optional<Date> minimum_, maximum_;
    std::vector<Wheel> wheels_;
};

}  // namespace pf
