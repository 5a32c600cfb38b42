/*
 * Keeps a control's state flags and turns taps into control events. Registered target-actions live
 * in targets_; handleTap drives the highlight and sends the events to them. Each state setter asks
 * for a layout pass, so a subclass can restyle itself there.
 */
#include "platform/ui/UIControl.h"

#include <utility>

#include "platform/ui/KeyShortcut.h"

namespace pf {

void UIControl::addTarget(const std::shared_ptr<NSObject>& target, std::string selector, UIAction action,
                          UIControlEvents events) {
    targets_.add(target, std::move(selector), std::move(action), events);
}

void UIControl::removeTarget(const NSObject* target, std::string_view selector, UIControlEvents events) {
    targets_.remove(target, selector, events);
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) { targets_.send(self<NSObject>(), events); }

void UIControl::setEnabled(bool enabled) { enabled_ = enabled, setNeedsLayout(); }
void UIControl::setSelected(bool selected) { selected_ = selected, setNeedsLayout(); }
void UIControl::setHighlighted(bool highlighted) { highlighted_ = highlighted, setNeedsLayout(); }

// Flags combine as bits: a disabled, selected control gives 2 | 4 = 6, and Normal is the absence
// of them all.
UIControlState UIControl::state() const {
    UIControlState s = UIControlStateNormal;
    if (highlighted_) s |= UIControlStateHighlighted;
    if (!enabled_) s |= UIControlStateDisabled;
    if (selected_) s |= UIControlStateSelected;
    return s;
}

bool UIControl::handleTap(const UITouch&) {
    if (!enabled_) return true;
    // Holds the control alive, since an action may drop the last other reference to it.
    auto keep = self<UIControl>();
    // Reads and clears the flag together: a touch down already delivered is not sent twice, and
    // the next tap starts afresh.
    bool wentDown = std::exchange(tracking_, false);
    if (!wentDown) {
        setHighlighted(true);
        sendActionsForControlEvents(UIControlEventTouchDown);
    }
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchUpInside);
    return true;
}

void UIControl::inspect(Dict& node) const {
    UIView::inspect(node);
    if (!enabled_) node.set("enabled", false);
    if (selected_) node.set("selected", true);
    if (highlighted_) node.set("highlighted", true);
    if (std::string keys = KeyShortcut::keysOf(*this); !keys.empty()) node.set("keys", keys);
    if (auto field = KeyShortcut::fieldFor(*this)) node.set("field", field->identifier());
}

}  // namespace pf
