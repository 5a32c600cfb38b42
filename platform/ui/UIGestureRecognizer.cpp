/*
 * Keeps a gesture's state, place and touch count, and reports its changes to the targets. The
 * event layer is to ask receivesTouch and shouldBegin before it calls transition, which itself
 * checks neither the enabled flag nor the delegate. The place is held in window coordinates and
 * converted only when read.
 */
#include "platform/ui/UIGestureRecognizer.h"

#include "platform/ui/UIView.h"

namespace pf {

UIGestureRecognizer::UIGestureRecognizer(const std::shared_ptr<NSObject>& target, std::string selector,
                                         UIAction action) {
    addTarget(target, std::move(selector), std::move(action));
}

void UIGestureRecognizer::addTarget(const std::shared_ptr<NSObject>& target, std::string selector, UIAction action) {
    targets_.add(target, std::move(selector), std::move(action), 1);
}

void UIGestureRecognizer::removeTarget(const NSObject* target, std::string_view selector) {
    targets_.remove(target, selector, 1);
}

std::shared_ptr<UIView> UIGestureRecognizer::view() const { return view_ ? view_->self<UIView>() : nullptr; }

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
    return view ? view->convertPointFromView(location_, nullptr) : location_;
}

bool UIGestureRecognizer::receivesTouch(const UITouch& touch) {
    if (!enabled_ || !view_) return false;
    // A recogniser that has not begun is where the touch is, so its delegate
    // asked whether it should begin sees the place.
    if (state_ == UIGestureRecognizerState::Possible) location_ = touch.windowLocation;
    // The delegate is held weakly; with none set, or once it is gone, the touch is accepted.
    auto d = delegate_.lock();
    return !d || d->gestureRecognizerShouldReceiveTouch(*this, touch);
}

bool UIGestureRecognizer::shouldBegin() {
    auto d = delegate_.lock();
    return !d || d->gestureRecognizerShouldBegin(*this);
}

void UIGestureRecognizer::transition(UIGestureRecognizerState state, CGPoint windowLocation, int touches) {
    // An action may drop the last other owner; this reference keeps the members valid for the
    // reset below.
    auto keep = self<UIGestureRecognizer>();
    state_ = state;
    location_ = windowLocation;
    touches_ = touches;
    if (state != UIGestureRecognizerState::Possible && state != UIGestureRecognizerState::Failed)
        targets_.send(keep, 1);
    // Reset only after the send, so actions still read Ended or Cancelled; Failed resets without
    // any action.
    if (state == UIGestureRecognizerState::Ended || state == UIGestureRecognizerState::Cancelled ||
        state == UIGestureRecognizerState::Failed)
        state_ = UIGestureRecognizerState::Possible;
}

}  // namespace pf
