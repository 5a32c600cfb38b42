// Gesture recognisers: attached to a view, they report to their targets by
// target-action as their state changes. The event layer (UIEvents) drives
// them: it finds the recognisers under a touch, asks the delegate, and
// moves them through their states.
//
// Discrete kinds (tap, swipe) go straight to Recognized; continuous kinds
// (long press, pan, pinch, rotation) go Began, Changed..., Ended. Actions
// are sent for Began, Changed, Ended (Recognized) and Cancelled; after
// Ended, Cancelled or Failed the recogniser is Possible again.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/UITouch.h"

namespace pf {

class UIView;
class UIGestureRecognizer;

enum class UIGestureRecognizerState { Possible = 0, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, const UITouch& touch) {
        return true;
    }
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer& a,
                                                                                     UIGestureRecognizer& b) {
        return false;
    }
};

class UIGestureRecognizer : public NSObject {
    PF_CLASS(UIGestureRecognizer, NSObject)
public:
    UIGestureRecognizer() = default;
    UIGestureRecognizer(const std::shared_ptr<NSObject>& target, std::string selector, UIAction action = {});

    explicit UIGestureRecognizer(TargetAction ta)
        : UIGestureRecognizer(ta.target, std::move(ta.selector), std::move(ta.action)) {}

    void addTarget(const std::shared_ptr<NSObject>& target, std::string selector, UIAction action = {});
    void addTarget(TargetAction ta) { addTarget(ta.target, std::move(ta.selector), std::move(ta.action)); }
    void removeTarget(const NSObject* target, std::string_view selector);
    const TargetActionList& targets() const { return targets_; }

    UIGestureRecognizerState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    std::weak_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UIGestureRecognizerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<UIView> view() const;
    // Where the gesture is, in the view's coordinates (window's for null).
    CGPoint locationInView(const UIView* view) const;
    int numberOfTouches() const { return state_ == UIGestureRecognizerState::Possible ? 0 : touches_; }

    // Driven by the event layer.
    // Enabled, on a view, and the delegate lets it have the touch; one not
    // begun takes the touch's place as its location.
    bool receivesTouch(const UITouch& touch);
    // The delegate lets it begin (or, for a discrete kind, recognise).
    bool shouldBegin();
    // Moves to the state at the given place (window coordinates) and sends
    // the actions the state calls for.
    void transition(UIGestureRecognizerState state, CGPoint windowLocation, int touches = 1);
    virtual bool isDiscrete() const { return false; }

    // Used by UIView when the recogniser is added or removed.
    void attachToView(UIView* view) { view_ = view; }

private:
    UIView* view_ = nullptr;
    TargetActionList targets_;
    UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
    CGPoint location_;
    int touches_ = 1;
};

}  // namespace pf
