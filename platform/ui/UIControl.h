// Controls: enabled, selected and highlighted state, and target-action per
// control event. A tap from the event layer is a touch down followed by a
// touch up inside (only the touch up when the finger that lifts went down
// on the control before: it is tracking); a disabled control takes the tap
// and does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/TargetAction.h"
#include "platform/ui/UIView.h"

namespace pf {

using UIControlEvents = std::uint64_t;
inline constexpr UIControlEvents UIControlEventTouchDown = 1 << 0;
inline constexpr UIControlEvents UIControlEventTouchDownRepeat = 1 << 1;
inline constexpr UIControlEvents UIControlEventTouchDragInside = 1 << 2;
inline constexpr UIControlEvents UIControlEventTouchDragOutside = 1 << 3;
inline constexpr UIControlEvents UIControlEventTouchDragEnter = 1 << 4;
inline constexpr UIControlEvents UIControlEventTouchDragExit = 1 << 5;
inline constexpr UIControlEvents UIControlEventTouchUpInside = 1 << 6;
inline constexpr UIControlEvents UIControlEventTouchUpOutside = 1 << 7;
inline constexpr UIControlEvents UIControlEventTouchCancel = 1 << 8;
inline constexpr UIControlEvents UIControlEventValueChanged = 1 << 12;
inline constexpr UIControlEvents UIControlEventEditingDidBegin = 1 << 16;
inline constexpr UIControlEvents UIControlEventEditingChanged = 1 << 17;
inline constexpr UIControlEvents UIControlEventEditingDidEnd = 1 << 18;
inline constexpr UIControlEvents UIControlEventEditingDidEndOnExit = 1 << 19;
inline constexpr UIControlEvents UIControlEventAllTouchEvents = 0x0FFF;
inline constexpr UIControlEvents UIControlEventAllEditingEvents = 0xF0000;
inline constexpr UIControlEvents UIControlEventAllEvents = 0xFFFFFFFF;

using UIControlState = unsigned;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1 << 0;
inline constexpr UIControlState UIControlStateDisabled = 1 << 1;
inline constexpr UIControlState UIControlStateSelected = 1 << 2;

enum class UIControlContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };
enum class UIControlContentVerticalAlignment { Center = 0, Top = 1, Bottom = 2, Fill = 3 };

class UIControl : public UIView {
    PF_CLASS(UIControl, UIView)
public:
    using UIView::UIView;

    // With a function, it runs; without, target->performSelector(selector,
    // {sender}) (see TargetAction.h).
    void addTarget(const std::shared_ptr<NSObject>& target, std::string selector, UIAction action,
                   UIControlEvents events);
    void addTarget(const std::shared_ptr<NSObject>& target, std::string selector, UIControlEvents events) {
        addTarget(target, std::move(selector), {}, events);
    }
    void addTarget(TargetAction ta, UIControlEvents events) {
        addTarget(ta.target, std::move(ta.selector), std::move(ta.action), events);
    }
    void removeTarget(const NSObject* target, std::string_view selector, UIControlEvents events);
    // Selector names listening to the events.
    std::vector<std::string> actionsForControlEvents(UIControlEvents events) const {
        return targets_.selectors(events);
    }
    const TargetActionList& targets() const { return targets_; }
    void sendActionsForControlEvents(UIControlEvents events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    UIControlState state() const;
    // Whether a finger put down on the control is still on it.
    bool isTracking() const { return tracking_; }

    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) { hAlign_ = a, setNeedsLayout(); }
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment a) { vAlign_ = a, setNeedsLayout(); }

    // Touch down and touch up inside; a disabled control takes the tap and
    // does nothing (answers true all the same).
    bool handleTap(const UITouch& touch) override;

protected:
    void inspect(Dict& node) const override;

private:
    friend class UIEvents;
    TargetActionList targets_;
    bool enabled_ = true, selected_ = false, highlighted_ = false, tracking_ = false;
    UIControlContentHorizontalAlignment hAlign_ = UIControlContentHorizontalAlignment::Center;
    UIControlContentVerticalAlignment vAlign_ = UIControlContentVerticalAlignment::Center;
};

}  // namespace pf
