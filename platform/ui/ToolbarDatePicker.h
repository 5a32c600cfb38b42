// A toolbar with a date picker right below it, sliding together at the
// bottom of a host view: shown, the bar's top edge stands 280 points above
// the screen's bottom edge (the picker's 260 and 20), taken in the host's
// coordinates (a host under the navigation bar starts below it), so the
// picker lies on the screen; hidden without animation, at the screen's
// height; hidden with animation, 20 points above it. Both moves take 0.3 s,
// as a screen change (UIView::animateScreenChange): a second click on its
// "确定" reaches nothing under it.
// The picker is made on first use: date mode, white, as wide as the
// screen, asked for 260 points high (it keeps its own 216), set to the
// current date; it keeps the last picked date. Positions are in the host
// view's coordinates.
#pragma once

#include <memory>

#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UIToolbar.h"

namespace pf {

class ToolbarDatePicker {
public:
    static constexpr CGFloat kPickerHeight = 260;
    static constexpr double kDuration = 0.3;

    ToolbarDatePicker(std::weak_ptr<UIView> host, std::shared_ptr<UIToolbar> toolbar);

    const std::shared_ptr<UIToolbar>& toolbar() const { return toolbar_; }
    // Made (and added to the host) on first use.
    const std::shared_ptr<UIDatePicker>& datePicker();
    bool isShown() const { return shown_; }

    void show();
    void hide(bool animated);

    // The screen's bottom edge in the view's coordinates (the screen's
    // height while the view is in no window).
    static CGFloat screenBottomIn(const UIView& view);

private:
    void place(CGFloat top, bool animated);
    std::weak_ptr<UIView> host_;
    std::shared_ptr<UIToolbar> toolbar_;
    std::shared_ptr<UIDatePicker> picker_;
    bool shown_ = false;
};

}  // namespace pf
