/*
 * Strokes an arc whose length follows the stored progress, and turns the whole view through its
 * layer. Progress changes only ask for a redraw, while turning is an animation on the layer and
 * never touches the progress.
 */
#include "widgets/DrawCircle.h"

#include <cmath>

using namespace pf;

namespace qv {

DrawCircle::DrawCircle(const CGRect& frame) : UIView(frame) { setBackgroundColor(UIColor::clearColor()); }

void DrawCircle::setCurProgress(float progress) {
    progress_ = progress;
    setNeedsDisplay();
}

void DrawCircle::setCurProgressWithAnimate(float progress) {
    UIView::animateWithDuration(0.2, [this, progress] { setCurProgress(progress); });
}

void DrawCircle::reset() {
    setTransform(CGAffineTransformIdentity);
    setCurProgress(0);
}

void DrawCircle::drawRect(const CGRect& rect) {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    c->setLineWidth(circleBorderWidth_);
    // Clockwise on screen from 3 o'clock.
    c->addArc(CGRectGetMidX(rect), CGRectGetMidY(rect), rect.size.width / 2 - circleBorderWidth_ / 2, 0,
              progress_ * 360 * M_PI / 180, 0);
    c->setStrokeColor(circleColor_);
    c->strokePath();
}

void DrawCircle::startAnimate() {
    auto spin = std::make_shared<CABasicAnimation>("transform.rotation.z");
    spin->toValue = 2 * M_PI;
    spin->duration = 1.0;
    // Repeats without end; stopAnimate takes it away.
    spin->repeatCount = HUGE_VAL;
    spin->fillMode = "forwards";
    spin->removedOnCompletion = false;
    layer()->addAnimation(spin, "rotation.animation");
}

void DrawCircle::stopAnimate() {
    // The angle a person sees, read before the turn is taken away.
    double angle = layer()->presentationValueForKeyPath("transform.rotation.z");
    layer()->removeAllAnimations();
    // Without this the view would jump back to its unturned position once the animation is gone.
    setTransform(CGAffineTransformMakeRotation(angle));
}

}  // namespace qv
