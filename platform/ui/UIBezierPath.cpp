/*
 * Makes paths from common shapes and draws them. Each factory starts from an empty path and adds
 * its shape to path_; stroke, fill and addClip then use that path in the current graphics context
 * and do nothing when there is none.
 */
#include "platform/ui/UIBezierPath.h"

namespace pf {

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRect(const CGRect& r) {
    auto p = bezierPath();
    p->path_.addRect(r);
    return p;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithOvalInRect(const CGRect& r) {
    auto p = bezierPath();
    p->path_.addEllipseInRect(r);
    return p;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithRoundedRect(const CGRect& r, CGFloat cornerRadius) {
    auto p = bezierPath();
    p->path_.addRoundedRect(r, cornerRadius);
    return p;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithArcCenter(CGPoint centre, CGFloat radius, CGFloat startAngle,
                                                                    CGFloat endAngle, bool clockwise) {
    auto p = bezierPath();
    p->path_.addArc(centre, radius, startAngle, endAngle, clockwise);
    return p;
}

std::shared_ptr<UIBezierPath> UIBezierPath::bezierPathWithCGPath(const pf::CGPath& path) {
    auto p = bezierPath();
    p->path_ = path;
    return p;
}

void UIBezierPath::stroke() const {
    CGContext* c = UIGraphicsGetCurrentContext();
    if (!c) return;
    // Saved and restored around the stroke so that this path's width, cap, join and dash don't
    // carry over to later drawing in the same context.
    c->saveGState();
    c->setLineWidth(lineWidth);
    c->setLineCap(lineCapStyle);
    c->setLineJoin(lineJoinStyle);
    c->setLineDash(dashPhase_, dash_);
    c->strokePathWith(path_);
    c->restoreGState();
}

void UIBezierPath::fill() const {
    if (CGContext* c = UIGraphicsGetCurrentContext()) c->fillPathWith(path_, usesEvenOddFillRule);
}

void UIBezierPath::addClip() const {
    // Unlike stroke, nothing is restored here, so that the clip outlasts the call; a caller who
    // wants it to end saves the state before and restores it after.
    if (CGContext* c = UIGraphicsGetCurrentContext()) c->clipTo(path_, usesEvenOddFillRule);
}

}  // namespace pf
