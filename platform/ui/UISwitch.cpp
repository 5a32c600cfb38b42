/*
 * Keeps the switch at one size and turns a tap into a flip of its state followed by ValueChanged.
 */
#include "platform/ui/UISwitch.h"

namespace pf {

UISwitch::UISwitch(const CGRect& frame) : UIControl(frame) { UISwitch::setFrame(frame); }

// Takes the origin from the caller and drops the size: a frame of 100 x 100 still gives 51 x 31.
void UISwitch::setFrame(const CGRect& frame) { UIControl::setFrame({frame.origin, {51, 31}}); }

bool UISwitch::handleTap(const UITouch& touch) {
    // A disabled switch still counts the tap as handled, but keeps its state and sends nothing.
    if (!isEnabled()) return true;
    // Holds the switch alive in case an action drops its last other owner.
    auto keep = self<UISwitch>();
    UIControl::handleTap(touch);
    // Flipped before the event goes out, so that a handler reading isOn() gets the new value.
    on_ = !on_;
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

void UISwitch::inspect(Dict& node) const {
    UIControl::inspect(node);
    node.set("on", on_);
    if (onTint_) node.set("onTintColor", onTint_->description());
}

}  // namespace pf
