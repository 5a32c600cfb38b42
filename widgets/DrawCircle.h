// A plain arc that grows clockwise from 3 o'clock with its progress and can
// turn endlessly.
#pragma once

#include "platform/ui/UIKit.h"

namespace qv {

class DrawCircle : public pf::UIView {
    PF_CLASS(DrawCircle, pf::UIView)
public:
    explicit DrawCircle(const pf::CGRect& frame = pf::CGRectZero);

    float progress() const { return progress_; }
    double circleBorderWidth() const { return circleBorderWidth_; }
    void setCircleBorderWidth(double w) { circleBorderWidth_ = w, setNeedsDisplay(); }
    const pf::UIColor& circleColor() const { return circleColor_; }
    void setCircleColor(const pf::UIColor& c) { circleColor_ = c, setNeedsDisplay(); }

    void setCurProgress(float progress);
    // The same inside a 0.2 s view animation.
    void setCurProgressWithAnimate(float progress);
    // No turn, no progress.
    void reset();
    void startAnimate();
    // Stops turning where the arc stands now.
    void stopAnimate();

    void drawRect(const pf::CGRect& rect) override;

private:
    float progress_ = 0;
    double circleBorderWidth_ = 1;
    pf::UIColor circleColor_ = pf::UIColor::blueColor();
};

}  // namespace qv
