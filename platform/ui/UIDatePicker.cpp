#include "platform/ui/UIDatePicker.h"

#include <algorithm>

#include "platform/foundation/NSDateFormatter.h"

namespace pf {

UIDatePicker::UIDatePicker(const CGRect& frame)
    : UIControl(CGRectIsEmpty(frame) ? CGRect{frame.origin, {320, 216}} : frame), date_(dateNow()) {}

void UIDatePicker::setDate(Date d, bool) { date_ = clamp(d); }

void UIDatePicker::setMinimumDate(std::optional<Date> d) {
    minimum_ = d;
    date_ = clamp(date_);
}

void UIDatePicker::setMaximumDate(std::optional<Date> d) {
    maximum_ = d;
    date_ = clamp(date_);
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
    sendActionsForControlEvents(UIControlEventValueChanged);
}

std::string UIDatePicker::visibleText() const {
    static const char* patterns[] = {"HH:mm", "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "HH:mm"};
    return NSDateFormatter(patterns[static_cast<int>(mode_)]).stringFromDate(date_);
}

void UIDatePicker::inspect(Dict& node) const {
    UIControl::inspect(node);
    static const char* modes[] = {"time", "date", "dateAndTime", "countDownTimer"};
    node.set("mode", modes[static_cast<int>(mode_)]);
    node.set("date", date_);
    node.set("text", visibleText());
}

}  // namespace pf
