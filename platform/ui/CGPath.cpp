/*
 * Builds a path as a flat list of elements, while current_ and start_ remember where the next
 * element joins on and where a close returns to. Rectangles, ellipses and rounded rectangles are
 * composed from the basic move, line, arc and close calls, so those keep the two points right.
 * Angles are turned into points and sweeps by arcPoint and arcSweep, which bounds, flattening and
 * the written form share. Whatever changes elements_ has to keep current_ and start_ in step.
 */
#include "platform/ui/CGPath.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
constexpr CGFloat kTwoPi = 2 * M_PI;

// The tolerance is relative for large values and an absolute 1e-9 near zero, so sines and cosines
// that should cancel still compare equal.
bool near(CGFloat a, CGFloat b) { return std::fabs(a - b) <= 1e-9 * std::max<CGFloat>(1, std::fabs(a) + std::fabs(b)); }

// Whole numbers of 1/10000 point: exact enough to draw, free of 1e-17 noise.
double tidy(double v) {
    double r = std::round(v * 1e4) / 1e4;
    // Rounding -0.00001 gives -0.0, which compares equal to 0 and is replaced by a plain 0.
    return r == 0 ? 0 : r;
}
}  // namespace

void CGPath::moveToPoint(CGPoint p) {
    elements_.push_back({CGPathElement::MoveTo, p});
    current_ = start_ = p;
}

void CGPath::addLineToPoint(CGPoint p) {
    if (!current_) return moveToPoint(p);  // a line needs somewhere to start
    elements_.push_back({CGPathElement::LineTo, p});
    current_ = p;
}

void CGPath::addArc(CGPoint centre, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise) {
    CGPathElement arc{CGPathElement::Arc, centre, radius, startAngle, endAngle, clockwise};
    // The arc's start may not be where the path stands: without a current point a subpath begins
    // there, otherwise a line bridges any real gap. This is how addRoundedRect gets its straight
    // edges.
    CGPoint from = arcPoint(arc, startAngle);
    if (!current_) moveToPoint(from);
    else if (!near(current_->x, from.x) || !near(current_->y, from.y)) addLineToPoint(from);
    elements_.push_back(arc);
    // The end comes from the sweep, not from endAngle, because the sweep is capped at a full turn:
    // clockwise from 0 to 5π/2 ends back at angle 0.
    current_ = arcPoint(arc, clockwise ? startAngle + arcSweep(arc) : startAngle - arcSweep(arc));
}

void CGPath::closeSubpath() {
    if (!current_) return;
    // The point of a close is a placeholder; applyTransform leaves it alone, so equal closes stay
    // equal.
    elements_.push_back({CGPathElement::Close, CGPointZero});
    current_ = start_;
}

void CGPath::addRect(const CGRect& r) {
    moveToPoint(r.origin);
    addLineToPoint({CGRectGetMaxX(r), r.origin.y});
    addLineToPoint({CGRectGetMaxX(r), CGRectGetMaxY(r)});
    addLineToPoint({r.origin.x, CGRectGetMaxY(r)});
    closeSubpath();
}

void CGPath::addLines(const std::vector<CGPoint>& points) {
    // The first point always moves, so the lines form a new subpath even when a current point
    // exists.
    for (std::size_t i = 0; i < points.size(); ++i) i == 0 ? moveToPoint(points[i]) : addLineToPoint(points[i]);
}

void CGPath::addEllipseInRect(const CGRect& r) {
    CGFloat rx = r.size.width / 2, ry = r.size.height / 2;
    CGPoint c{CGRectGetMidX(r), CGRectGetMidY(r)};
    if (near(rx, ry)) {
        moveToPoint({c.x + rx, c.y});
        addArc(c, rx, 0, kTwoPi, true);
        closeSubpath();
        return;
    }
    // An ellipse is a circle stretched; the stretch turns it into lines.
    CGPath circle;
    circle.addEllipseInRect(CGRectMake(-1, -1, 2, 2));
    // The circle has radius 1 about the origin, so this matrix stretches it to rx and ry and moves
    // it to the centre. The nested call has equal radii and takes the branch above, so it goes no
    // deeper.
    circle.applyTransform({rx, 0, 0, ry, c.x, c.y});
    addPath(circle);
}

void CGPath::addRoundedRect(const CGRect& r, CGFloat radius) {
    // At most half the shorter side, so opposite corners cannot overlap: a 100 by 20 rectangle
    // asked for 30 gets 10.
    radius = std::clamp<CGFloat>(radius, 0, std::min(r.size.width, r.size.height) / 2);
    if (radius <= 0) return addRect(r);
    CGFloat x0 = r.origin.x, y0 = r.origin.y, x1 = CGRectGetMaxX(r), y1 = CGRectGetMaxY(r);
    moveToPoint({x0 + radius, y0});
    addArc({x1 - radius, y0 + radius}, radius, -M_PI / 2, 0, true);
    addArc({x1 - radius, y1 - radius}, radius, 0, M_PI / 2, true);
    addArc({x0 + radius, y1 - radius}, radius, M_PI / 2, M_PI, true);
    addArc({x0 + radius, y0 + radius}, radius, M_PI, 1.5 * M_PI, true);
    closeSubpath();
}

void CGPath::addPath(const CGPath& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    // Later lines continue from the end of the added path; adding an empty path leaves the current
    // point as it was.
    if (other.current_) current_ = other.current_, start_ = other.start_;
}

// The difference is taken in the arc's own direction, then brought into range. Clockwise from 0 to
// -π/2 gives -π/2, which wraps to 3π/2, the long way round. A full turn or more is capped at 2π
// before any wrapping, or a circle would shrink to nothing.
CGFloat CGPath::arcSweep(const CGPathElement& arc) {
    CGFloat d = arc.clockwise ? arc.endAngle - arc.startAngle : arc.startAngle - arc.endAngle;
    if (d >= kTwoPi) return kTwoPi;
    if (d < 0) {
        d = std::fmod(d, kTwoPi);
        if (d < 0) d += kTwoPi;
    }
    return d;
}

CGPoint CGPath::arcPoint(const CGPathElement& arc, CGFloat angle) {
    return {arc.point.x + arc.radius * std::cos(angle), arc.point.y + arc.radius * std::sin(angle)};
}

void CGPath::applyTransform(const CGAffineTransform& t) {
    CGFloat scale = std::hypot(t.a, t.b);
    bool turn = near(t.a, t.d) && near(t.b, -t.c);    // rotation and uniform scale
    bool mirror = near(t.a, -t.d) && near(t.b, t.c);  // the same with a reflection
    CGFloat phi = std::atan2(t.b, t.a);
    std::vector<CGPathElement> out;
    out.reserve(elements_.size());
    for (const auto& e : elements_) {
        if (e.kind != CGPathElement::Arc) {
            CGPathElement m = e;
            if (e.kind != CGPathElement::Close) m.point = CGPointApplyAffineTransform(e.point, t);
            out.push_back(m);
            continue;
        }
        // A zero matrix passes both tests as well, so the scale check sends it to the line
        // fallback.
        if ((turn || mirror) && scale > 0) {
            CGPathElement m = e;
            m.point = CGPointApplyAffineTransform(e.point, t);
            m.radius = e.radius * scale;
            if (turn) {
                m.startAngle = e.startAngle + phi, m.endAngle = e.endAngle + phi;
            } else {
                // A reflection reverses the order of angles, so the direction flips too. Mirroring
                // y (phi 0) turns a clockwise arc from 0 to π/2 into an anticlockwise one from 0
                // to -π/2, and the sweep stays π/2.
                m.startAngle = phi - e.startAngle, m.endAngle = phi - e.endAngle;
                m.clockwise = !e.clockwise;
            }
            out.push_back(m);
            continue;
        }
        // Lines every 5 degrees.
        CGFloat sweep = arcSweep(e);
        int n = std::max(1, static_cast<int>(std::ceil(sweep / (M_PI / 36))));
        // Starts at 1 because addArc has already brought the path to the arc's start. At least one
        // line is written, so an arc without sweep still leaves its point.
        for (int i = 1; i <= n; ++i) {
            CGFloat a = e.startAngle + (e.clockwise ? 1 : -1) * sweep * i / n;
            out.push_back({CGPathElement::LineTo, CGPointApplyAffineTransform(arcPoint(e, a), t)});
        }
    }
    elements_ = std::move(out);
    // Without this, elements added after the transform would join on at the old place.
    if (current_) current_ = CGPointApplyAffineTransform(*current_, t);
    if (start_) start_ = CGPointApplyAffineTransform(*start_, t);
}

CGPath CGPath::transformed(const CGAffineTransform& t) const {
    CGPath p = *this;
    p.applyTransform(t);
    return p;
}

CGRect CGPath::boundingBox() const {
    bool any = false;
    CGFloat x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](CGPoint p) {
        if (!any) x0 = x1 = p.x, y0 = y1 = p.y, any = true;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    };
    for (const auto& e : elements_) {
        if (e.kind == CGPathElement::MoveTo || e.kind == CGPathElement::LineTo) add(e.point);
        if (e.kind != CGPathElement::Arc) continue;
        CGFloat sweep = arcSweep(e), dir = e.clockwise ? 1 : -1;
        add(arcPoint(e, e.startAngle));
        add(arcPoint(e, e.startAngle + dir * sweep));
        // The quarter points the arc passes.
        CGFloat lo = std::min(e.startAngle, e.startAngle + dir * sweep);
        CGFloat hi = std::max(e.startAngle, e.startAngle + dir * sweep);
        // An arc reaches its extremes at its ends or at multiples of π/2. From π/4 to 3π/4 both
        // ends lie at 0.71 of the radius, and only k = 1 finds the full radius at π/2.
        for (CGFloat k = std::ceil(lo / (M_PI / 2)); k * (M_PI / 2) <= hi; ++k) add(arcPoint(e, k * (M_PI / 2)));
    }
    return any ? CGRectMake(x0, y0, x1 - x0, y1 - y0) : CGRectZero;
}

Value CGPath::toValue() const {
    Value out = Value::array();
    auto point = [&](const char* op, CGPoint p) { out.addObject(Value::array({op, tidy(p.x), tidy(p.y)})); };
    for (const auto& e : elements_) {
        switch (e.kind) {
            case CGPathElement::MoveTo:
                point("M", e.point);
                break;
            case CGPathElement::LineTo:
                point("L", e.point);
                break;
            case CGPathElement::Close:
                out.addObject(Value::array({"Z"}));
                break;
            case CGPathElement::Arc: {
                CGFloat sweep = arcSweep(e), dir = e.clockwise ? 1 : -1;
                // The small subtraction keeps a quarter turn with rounding noise from being split
                // in two. A sweep of 3π/4 gives two pieces of 67.5 degrees; a zero sweep gives
                // none.
                int pieces = static_cast<int>(std::ceil(sweep / (M_PI / 2) - 1e-9));
                for (int i = 1; i <= pieces; ++i) {
                    CGPoint p = arcPoint(e, e.startAngle + dir * sweep * i / pieces);
                    out.addObject(Value::array(
                        {"A", tidy(e.radius), tidy(e.radius), 0, 0, e.clockwise ? 1 : 0, tidy(p.x), tidy(p.y)}));
                }
                break;
            }
        }
    }
    return out;
}

}  // namespace pf
