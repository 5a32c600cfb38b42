/*
 * Computes with rectangles, points and affine transforms as plain values, returning new ones and
 * keeping no state. Transforms treat a point as a row vector, so in a concatenation the first
 * argument acts first; translate, scale and rotate all rest on that order. Rectangle results are
 * built from minimum and maximum edges, and an intersection without area becomes CGRectZero, which
 * the overlap test relies on.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>

#include "platform/foundation/Value.h"

namespace pf {

// The minimum edges belong to the rectangle and the maximum edges do not, so a point on the border
// of two adjoining rectangles lies in just one of them: with x from 0 to 10, 10 is outside.
bool CGRectContainsPoint(const CGRect& r, CGPoint p) {
    return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) && p.y < CGRectGetMaxY(r);
}

// Shared edges count as inside here, unlike in the point test, so a rectangle contains itself.
bool CGRectContainsRect(const CGRect& outer, const CGRect& inner) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) && CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}

CGRect CGRectIntersection(const CGRect& a, const CGRect& b) {
    CGFloat x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    CGFloat x1 = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b)), y1 = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    // Rectangles that only touch do not intersect: spans 0 to 10 and 10 to 20 give x0 = x1 = 10.
    if (x1 <= x0 || y1 <= y0) return CGRectZero;
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

bool CGRectIntersectsRect(const CGRect& a, const CGRect& b) { return !CGRectIsEmpty(CGRectIntersection(a, b)); }

CGRect CGRectUnion(const CGRect& a, const CGRect& b) {
    // An empty rectangle adds nothing, not even its origin. A running union can therefore start
    // from CGRectZero without being stretched to (0, 0).
    if (CGRectIsEmpty(a)) return b;
    if (CGRectIsEmpty(b)) return a;
    CGFloat x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
    CGFloat x1 = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b)), y1 = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGRect CGRectOffset(const CGRect& r, CGFloat dx, CGFloat dy) {
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

// The origin moves by the inset once and the size loses it twice, as both sides give way; negative
// values grow the rectangle about the same centre.
CGRect CGRectInset(const CGRect& r, CGFloat dx, CGFloat dy) {
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& i) {
    return CGRectMake(r.origin.x + i.left, r.origin.y + i.top, r.size.width - i.left - i.right,
                      r.size.height - i.top - i.bottom);
}

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) { return {1, 0, 0, 1, tx, ty}; }
CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
CGAffineTransform CGAffineTransformMakeRotation(CGFloat r) {
    CGFloat c = std::cos(r), s = std::sin(r);
    // The x axis (1, 0) lands on (cos r, sin r), so with y growing downwards a positive angle
    // turns clockwise on screen.
    return {c, s, -s, c, 0, 0};
}

// Applies t1, then t2, and the order matters: scaling by 2 and then moving by 10 takes x = 1 to
// 12, the other order takes it to 22.
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2) {
    return {t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,           t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx, CGFloat ty) {
    // The new step goes first, so it is measured in t's own coordinates: translating by 10 under a
    // scale of 2 moves the result by 20.
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}
CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx, CGFloat sy) {
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}
CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, CGFloat r) {
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(r), t);
}

CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t) {
    CGFloat det = t.a * t.d - t.b * t.c;
    if (det == 0) return t;  // singular: returned unchanged, as the phone does
    CGAffineTransform r{t.d / det, -t.b / det, -t.c / det, t.a / det, 0, 0};
    // The offset is undone after the inverse scale and turn, so it has to pass through them. For
    // scale 2 and tx 10, r.a is 0.5 and r.tx is -5, which takes 12 back to 1.
    r.tx = -(t.tx * r.a + t.ty * r.c);
    r.ty = -(t.tx * r.b + t.ty * r.d);
    return r;
}

CGPoint CGPointApplyAffineTransform(CGPoint p, const CGAffineTransform& t) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

CGSize CGSizeApplyAffineTransform(CGSize s, const CGAffineTransform& t) {
    // A size has no position, so tx and ty are left out; a flip or turn can make a side negative.
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

CGRect CGRectApplyAffineTransform(const CGRect& r, const CGAffineTransform& t) {
    // All four corners are needed because a turn can make any of them the outermost. The result is
    // the upright box around them: 10 by 20 at the origin, turned by π/2, gives about {-20, 0, 20,
    // 10}.
    CGPoint corners[4] = {CGPointApplyAffineTransform(r.origin, t),
                          CGPointApplyAffineTransform({CGRectGetMaxX(r), r.origin.y}, t),
                          CGPointApplyAffineTransform({r.origin.x, CGRectGetMaxY(r)}, t),
                          CGPointApplyAffineTransform({CGRectGetMaxX(r), CGRectGetMaxY(r)}, t)};
    CGFloat x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

std::string NSStringFromCGPoint(CGPoint p) { return "{" + describeNumber(p.x) + ", " + describeNumber(p.y) + "}"; }
std::string NSStringFromCGSize(CGSize s) {
    return "{" + describeNumber(s.width) + ", " + describeNumber(s.height) + "}";
}
std::string NSStringFromCGRect(const CGRect& r) {
    return "{" + NSStringFromCGPoint(r.origin) + ", " + NSStringFromCGSize(r.size) + "}";
}

}  // namespace pf
