// A path of the drawing model: moves, lines, circular arcs and closes, in
// points of a view's own coordinates (y grows downwards). Paths are plain
// values; drawing them is the context's business (CGContext.h).
//
// Arcs keep their centre, radius and angles so that the simulator draws
// them exactly; `clockwise` is the direction a person sees on screen.
// A transform that is a rotation, a uniform scale, a reflection or a move
// keeps arcs as arcs; any other turns them into short lines.
//
// toValue() lists the path as SVG commands: ["M", x, y], ["L", x, y],
// ["A", rx, ry, 0, largeArc, sweep, x, y] (no piece longer than a quarter
// turn, so a whole circle needs no special case) and ["Z"].
#pragma once

#include <optional>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace pf {

struct CGPathElement {
    enum Kind { MoveTo, LineTo, Arc, Close };
    Kind kind = MoveTo;
    CGPoint point;  // target of a move or line; centre of an arc
    CGFloat radius = 0, startAngle = 0, endAngle = 0;
    bool clockwise = true;
    friend bool operator==(const CGPathElement&, const CGPathElement&) = default;
};

class CGPath {
public:
    void moveToPoint(CGPoint p);
    void addLineToPoint(CGPoint p);
    // An arc around the centre from startAngle to endAngle (radians, 0 at
    // 3 o'clock, growing clockwise on screen), the way a person sees it
    // turn. With a current point a line joins it to the arc's start.
    void addArc(CGPoint centre, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void closeSubpath();
    void addRect(const CGRect& r);
    void addLines(const std::vector<CGPoint>& points);
    void addEllipseInRect(const CGRect& r);  // a circle when square
    void addRoundedRect(const CGRect& r, CGFloat radius);
    void addPath(const CGPath& other);

    // Every point moved by the transform.
    void applyTransform(const CGAffineTransform& t);
    CGPath transformed(const CGAffineTransform& t) const;

    const std::vector<CGPathElement>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    bool hasCurrentPoint() const { return current_.has_value(); }
    CGPoint currentPoint() const { return current_.value_or(CGPointZero); }
    // The smallest rectangle that holds every point the path passes.
    CGRect boundingBox() const;

    // The angle an arc sweeps, from 0 to 2π, in its own direction.
    static CGFloat arcSweep(const CGPathElement& arc);
    static CGPoint arcPoint(const CGPathElement& arc, CGFloat angle);

    Value toValue() const;
    friend bool operator==(const CGPath&, const CGPath&) = default;

private:
    std::vector<CGPathElement> elements_;
    std::optional<CGPoint> current_, start_;
};

}  // namespace pf
