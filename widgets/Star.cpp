/*
 * Draws a five-pointed star that is filled in part. drawRect strokes the border, clips to the
 * outline, paints the empty colour and then lays one very wide line over it whose length follows
 * currentValue_. The setters only store a value and ask for a redraw, so the picture is always
 * made from the current fields.
 */
#include "widgets/Star.h"

#include <cmath>

using namespace pf;

namespace qv {

Star::Star(std::optional<UIColor> color, std::optional<UIColor> fillColor, CGPoint origin, double size)
    : UIView(CGRectMake(origin.x, origin.y, size, size)), color_(std::move(color)), fillColor_(std::move(fillColor)) {
    setBackgroundColor(UIColor::clearColor());
    setClipsToBounds(true);
}

std::shared_ptr<Star> Star::starWithColor(std::optional<UIColor> color, std::optional<UIColor> fillColor,
                                          CGPoint origin, double size) {
    return std::make_shared<Star>(std::move(color), std::move(fillColor), origin, size);
}

void Star::setSize(double size) {
    size_ = size;
    CGRect f = frame();
    setFrame(CGRectMake(f.origin.x, f.origin.y, size, size));
    setNeedsDisplay();
}

void Star::drawRect(const CGRect& rect) {
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (!ctx) return;
    // The points are shares of the width, counted from 0, so the rect is taken to be the whole
    // square view.
    CGFloat c = rect.size.width;
    ctx->clearRect(rect);

    CGPath outline;
    outline.addLines({{0, 0.35 * c},
                      {0.35 * c, 0.35 * c},
                      {0.5 * c, 0},
                      {0.65 * c, 0.35 * c},
                      {c, 0.35 * c},
                      {0.75 * c, 0.6 * c},
                      {0.85 * c, c},
                      {0.5 * c, 0.75 * c},
                      {0.15 * c, c},
                      {0.25 * c, 0.6 * c}});
    outline.closeSubpath();
    if (borderColor_) {
        ctx->setLineWidth(1);
        ctx->setStrokeColor(*borderColor_);
        ctx->addPath(outline);
        ctx->strokePath();
    }
    // Stroking uses up the current path, so it is added again for the clip. The border comes
    // before the clip to keep its outer half.
    ctx->addPath(outline);
    ctx->clip();
    if (color_) {
        ctx->setFillColor(*color_);
        ctx->fillRect(rect);
    }

    // One wide line, kept inside the star by the clip.
    double v = currentValue_;
    CGPoint p, q;
    switch (fillMode_) {
        case 1:
            // With c = 30 and v = 0.4 the line runs from x 0 to 12. Being 2c wide, it covers the
            // full height.
            p = {0, 0.5 * c}, q = {c * v, 0.5 * c};
            break;
        case 2:
            // The same from the bottom up: y 30 to 18 for those numbers.
            p = {0.5 * c, c}, q = {0.5 * c, c - c * v};
            break;
        case 3:
            if (v <= 0) return;
            p = {0, c}, q = {c * v / 1.07, c - c * v / std::sqrt(2.0)};
            break;
        default:
            // Other modes show just the border and the empty colour.
            return;
    }
    if (!fillColor_) return;
    ctx->setLineWidth(2 * c);
    // A butt cap ends the line exactly at q; a round or square one would reach c further and
    // overfill the star.
    ctx->setLineCap(CGLineCap::Butt);
    ctx->setStrokeColor(*fillColor_);
    ctx->moveToPoint(p.x, p.y);
    ctx->addLineToPoint(q.x, q.y);
    ctx->strokePath();
}

}  // namespace qv
