#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace pf {

// Translation and velocity are kept in window coordinates; views that move
// with a pan are rarely transformed, so they read the same in the view.
class UIPanGestureRecognizer : public UIGestureRecognizer {
    PF_CLASS(UIPanGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    CGPoint translationInView(const UIView*) const { return translation_; }
    void setTranslation(CGPoint t, const UIView*) { translation_ = t; }
    CGPoint velocityInView(const UIView*) const { return velocity_; }
    void setVelocity(CGPoint v) { velocity_ = v; }  // the event layer
    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = 10;

private:
    CGPoint translation_, velocity_;
};

}  // namespace pf
