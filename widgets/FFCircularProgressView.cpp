/*
 * Shows progress as a ring, an arc and an icon by giving paths to three shape layers. Most setters
 * store a value and ask for a redraw; drawRect then fits the layers to the bounds and rebuilds all
 * three paths. Choosing the icon also sets fill colours, including that of the background ring.
 * Spinning is an animation on the background layer alone, with a flag that keeps the ring open
 * across redraws.
 */
#include "widgets/FFCircularProgressView.h"

#include <algorithm>
#include <cmath>

using namespace pf;

namespace qv {

namespace {
CGPath polygon(std::initializer_list<CGPoint> points) {
    CGPath p;
    p.addLines(points);
    p.closeSubpath();
    return p;
}
}  // namespace

FFCircularProgressView::FFCircularProgressView(const CGRect& frame) : UIView(frame) { setup(); }

FFCircularProgressView::FFCircularProgressView(const CGRect& frame, int type) : UIView(frame) {
    ffType_ = type;
    isDownload_ = type != 1;
    setup();
}

void FFCircularProgressView::setup() {
    setBackgroundColor(UIColor::clearColor());
    // A width of 60 gives a line of 1.5; at 40 or less the minimum of 1 applies.
    lineWidth_ = std::max(frame().size.width * 0.025, 1.0);
    // The base class version is called because this class's own setTintColor writes to the layers,
    // which don't exist yet.
    UIView::setTintColor(tint_);

    backgroundLayer_ = std::make_shared<CAShapeLayer>();
    backgroundLayer_->strokeColor = tint_;
    backgroundLayer_->fillColor = backgroundColor();
    backgroundLayer_->lineCap = CGLineCap::Round;
    backgroundLayer_->lineWidth = lineWidth_;
    layer()->addSublayer(backgroundLayer_);

    progressLayer_ = std::make_shared<CAShapeLayer>();
    progressLayer_->strokeColor = tint_;
    progressLayer_->fillColor = std::nullopt;
    progressLayer_->lineCap = CGLineCap::Square;
    progressLayer_->lineWidth = lineWidth_ * 2;
    layer()->addSublayer(progressLayer_);

    // Added last, so the icon lies above the ring and the arc.
    iconLayer_ = std::make_shared<CAShapeLayer>();
    iconLayer_->strokeColor = tint_;
    iconLayer_->fillColor = std::nullopt;
    iconLayer_->lineCap = CGLineCap::Butt;
    iconLayer_->lineWidth = lineWidth_;
    iconLayer_->fillRule = "non-zero";
    layer()->addSublayer(iconLayer_);
}

void FFCircularProgressView::setProgress(double progress) {
    progress = std::min(progress, 1.0);
    if (progress == progress_) return;
    progress_ = progress;
    // The tick turns the ring into a filled disc; going back to 0 empties it again.
    if (progress_ == 0) backgroundLayer_->fillColor = backgroundColor();
    setNeedsDisplay();
}

void FFCircularProgressView::changeCircleType(int type) {
    ffType_ = type;
    setNeedsDisplay();
}

void FFCircularProgressView::setTintColor(const UIColor& color) {
    tint_ = color;
    UIView::setTintColor(color);
    backgroundLayer_->strokeColor = color;
    progressLayer_->strokeColor = color;
    iconLayer_->strokeColor = color;
}

void FFCircularProgressView::setLineWidth(double width) {
    lineWidth_ = std::max(width, 1.0);
    backgroundLayer_->lineWidth = lineWidth_;
    progressLayer_->lineWidth = lineWidth_ * 2;
    iconLayer_->lineWidth = lineWidth_;
}

void FFCircularProgressView::drawBackgroundCircle(bool partial) {
    CGFloat w = bounds().size.width, h = bounds().size.height;
    CGFloat start = -M_PI / 2;
    // The open ring covers 324 of 360 degrees. The gap of 36 degrees just before 12 o'clock is
    // what makes the turning visible.
    CGFloat end = partial ? 2 * M_PI * 0.9 - M_PI / 2 : 3 * M_PI / 2;
    CGPath ring;
    // Half the line is taken off the radius so that the stroke stays within the view's width.
    ring.addArc({w / 2, h / 2}, (w - lineWidth_) / 2, start, end, true);
    backgroundLayer_->path = ring;
}

// Returns the icon's path for a view of width s and sets the layer colours that go with it. The
// numbers below are for s = 100.
CGPath FFCircularProgressView::iconPath(double s) {
    enum Icon { None, Tick, Stop, Pause, Arrow, Plus, Cross, Play };
    Icon icon = None;
    // Progress goes before the type: the type counts only when progress is neither 1 nor between 0
    // and 1.
    if (progress_ == 1) icon = Tick;
    else if (progress_ > 0 && progress_ < 1) icon = isDownload_ ? Stop : Pause;
    else if (ffType_ == 1) icon = Play;
    else if (ffType_ == 2) icon = Stop;
    else if (ffType_ == 3) icon = Tick;
    else if (ffType_ == 4) icon = Arrow;
    else if (ffType_ == 6) icon = Plus;
    else if (ffType_ == 7) icon = Cross;

    auto moved = [](CGPath p, CGFloat dx, CGFloat dy) {
        p.applyTransform(CGAffineTransformMakeTranslation(dx, dy));
        return p;
    };
    switch (icon) {
        case Tick: {
            CGFloat r = std::min(bounds().size.width, bounds().size.height) / 2, c = 0.3 * r;
            // An L with a short upright arm and a long foot. Turned by -45 degrees, its corner
            // points down and the foot rises to the right, which makes the tick.
            CGPath tick = polygon({{0, 0}, {0, 2 * c}, {3 * c, 2 * c}, {3 * c, c}, {c, c}, {c, 0}});
            tick.applyTransform(CGAffineTransformMakeRotation(-M_PI / 4));
            iconLayer_->fillColor = tickColor_;
            backgroundLayer_->fillColor = progressLayer_->strokeColor;  // a filled disc
            return moved(tick, 0.46 * r, 1.02 * r);
        }
        case Stop:
        case Pause: {
            // A box of 30 moved by 35 covers 35 to 65, the middle of the view.
            CGFloat b = 0.3 * s;
            CGPath p;
            if (icon == Stop) {
                p = polygon({{0, 0}, {b, 0}, {b, b}, {0, b}});
            } else {  // two bars with a gap of 5 points
                // Each bar is 30 / 2 - 2.5 = 12.5 wide, and the second starts at 17.5. The gap
                // doesn't grow with the view.
                p.addRect(CGRectMake(0, 0, b / 2 - 2.5, b));
                p.addRect(CGRectMake(b / 2 + 2.5, 0, b / 2 - 2.5, b));
            }
            iconLayer_->strokeColor = progressLayer_->strokeColor;
            iconLayer_->fillColor = tint_;
            return moved(p, 0.35 * s, 0.35 * s);
        }
        case Arrow: {
            CGFloat b = 0.12 * s;
            CGPath arrow = polygon({{0, 0}, {2 * b, 0}, {2 * b, b}, {3 * b, b}, {b, 3.3 * b}, {-b, b}, {0, b}, {0, 0}});
            iconLayer_->fillColor = std::nullopt;
            // The tip is at x = b = 12, and 12 - 6 + 44 = 50 puts it on the vertical centre line.
            return moved(moved(arrow, -b / 2, -b / 1.2), 0.44 * s, 0.44 * s);
        }
        case Plus:
        case Cross: {
            CGFloat b = (icon == Plus ? 0.4 : 0.3) * s;
            CGPath lines;
            if (icon == Plus) {
                lines.moveToPoint({-b, b}), lines.addLineToPoint({b, b});
                lines.moveToPoint({0, 0}), lines.addLineToPoint({0, 2 * b});
            } else {
                lines.moveToPoint({-b, 0}), lines.addLineToPoint({b, 2 * b});
                lines.moveToPoint({b, 0}), lines.addLineToPoint({-b, 2 * b});
            }
            iconLayer_->fillColor = std::nullopt;
            CGFloat at = (icon == Plus ? 0.3 : 0.35) * s;
            // Both moves together centre the lines: the plus covers 10 to 90 and the cross 20 to
            // 80, in both directions.
            return moved(moved(lines, b / 2, -b / 2), at, at);
        }
        case Play: {
            CGFloat b = 0.5 * s;
            iconLayer_->strokeColor = progressLayer_->strokeColor;
            iconLayer_->fillColor = std::nullopt;
            return moved(polygon({{0, 0}, {b, b / 2}, {0, b}}), 0.3 * s, 0.25 * s);
        }
        case None:
            break;
    }
    // No icon: the empty path draws nothing, and the fill a tick may have left in the ring is
    // cleared.
    iconLayer_->fillColor = tickColor_;
    backgroundLayer_->fillColor = UIColor::clearColor();
    return {};
}

void FFCircularProgressView::drawRect(const CGRect&) {
    CGRect b = bounds();
    // All three layers take the view's bounds, so their paths share one coordinate system.
    backgroundLayer_->setFrame(b);
    progressLayer_->setFrame(b);
    iconLayer_->setFrame(b);
    CGFloat w = b.size.width, h = b.size.height;

    drawBackgroundCircle(isSpinning_);
    CGPath arc;
    arc.addArc({w / 2, h / 2}, (w - 3 * lineWidth_) / 2, -M_PI / 2, 2 * M_PI * progress_ - M_PI / 2, true);
    progressLayer_->path = arc;
    iconLayer_->path = iconPath(w);
}

void FFCircularProgressView::startSpinProgressBackgroundLayer() {
    // Set so that a later drawRect, for instance after a progress change, doesn't close the ring
    // while it turns.
    isSpinning_ = true;
    drawBackgroundCircle(true);
    auto spin = std::make_shared<CABasicAnimation>("transform.rotation.z");
    spin->toValue = 2 * M_PI;
    spin->duration = 1.0;
    spin->cumulative = true;
    spin->repeatCount = HUGE_VAL;
    backgroundLayer_->addAnimation(spin, "rotationAnimation");
}

void FFCircularProgressView::stopSpinProgressBackgroundLayer() {
    drawBackgroundCircle(false);
    backgroundLayer_->removeAllAnimations();
    isSpinning_ = false;
    // Starting the spin doesn't show the view again; that is left to the caller.
    if (hideWhenStop_) setHidden(true);
}

void FFCircularProgressView::animateProgressBackgroundLayerFillColor() {
    auto colour = std::make_shared<CABasicAnimation>("fillColor");
    colour->duration = 0.5;
    colour->repeatCount = 1;
    colour->removedOnCompletion = false;
    // The colours are handed over as their text descriptions, and an end whose colour isn't set is
    // left out of the animation.
    if (backgroundLayer_->backgroundColor) colour->fromValue = backgroundLayer_->backgroundColor->description();
    if (progressLayer_->strokeColor) colour->toValue = progressLayer_->strokeColor->description();
    colour->timingFunction = "easeIn";
    backgroundLayer_->addAnimation(colour, "colorAnimation");
}

}  // namespace qv
