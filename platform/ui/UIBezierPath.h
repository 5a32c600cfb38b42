// A path with its own stroke settings, drawn into the current context
// (UIGraphicsGetCurrentContext) or handed to a shape layer.
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/ui/CGContext.h"
#include "platform/ui/CGPath.h"

namespace pf {

class UIBezierPath : public NSObject {
    PF_CLASS(UIBezierPath, NSObject)
public:
    static std::shared_ptr<UIBezierPath> bezierPath() { return std::make_shared<UIBezierPath>(); }
    static std::shared_ptr<UIBezierPath> bezierPathWithRect(const CGRect& r);
    static std::shared_ptr<UIBezierPath> bezierPathWithOvalInRect(const CGRect& r);
    static std::shared_ptr<UIBezierPath> bezierPathWithRoundedRect(const CGRect& r, CGFloat cornerRadius);
    // An arc, clockwise as a person sees it (angles from 3 o'clock).
    static std::shared_ptr<UIBezierPath> bezierPathWithArcCenter(CGPoint centre, CGFloat radius, CGFloat startAngle,
                                                                 CGFloat endAngle, bool clockwise);
    static std::shared_ptr<UIBezierPath> bezierPathWithCGPath(const pf::CGPath& path);

    void moveToPoint(CGPoint p) { path_.moveToPoint(p); }
    void addLineToPoint(CGPoint p) { path_.addLineToPoint(p); }
    void addArcWithCenter(CGPoint centre, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
        path_.addArc(centre, radius, startAngle, endAngle, clockwise);
    }
    void closePath() { path_.closeSubpath(); }
    void removeAllPoints() { path_ = pf::CGPath(); }
    void appendPath(const UIBezierPath& other) { path_.addPath(other.path_); }
    void applyTransform(const CGAffineTransform& t) { path_.applyTransform(t); }

    const pf::CGPath& CGPath() const { return path_; }
    bool isEmpty() const { return path_.isEmpty(); }
    CGRect bounds() const { return path_.boundingBox(); }
    CGPoint currentPoint() const { return path_.currentPoint(); }

    CGFloat lineWidth = 1;
    CGLineCap lineCapStyle = CGLineCap::Butt;
    CGLineJoin lineJoinStyle = CGLineJoin::Miter;
    bool usesEvenOddFillRule = false;
    void setLineDash(const std::vector<CGFloat>& pattern, CGFloat phase) { dash_ = pattern, dashPhase_ = phase; }

    // Into the current context, with this path's settings and the
    // context's colours.
    void stroke() const;
    void fill() const;
    void addClip() const;

private:
    pf::CGPath path_;
    std::vector<CGFloat> dash_;
    CGFloat dashPhase_ = 0;
};

}  // namespace pf
