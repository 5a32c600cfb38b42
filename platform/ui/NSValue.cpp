/*
 * Boxes rectangles, points and sizes alike in one CGRect, with a kind tag that only chooses how
 * the description reads.
 */
#include "platform/ui/NSValue.h"

namespace pf {

Value NSValue::valueWithCGRect(const CGRect& r) { return Value(std::make_shared<NSValue>(r, 0)); }
Value NSValue::valueWithCGPoint(CGPoint p) { return Value(std::make_shared<NSValue>(CGRect{p, {}}, 1)); }
Value NSValue::valueWithCGSize(CGSize s) { return Value(std::make_shared<NSValue>(CGRect{{}, s}, 2)); }

std::string NSValue::description() const {
    switch (kind_) {
        case 1:
            return "NSPoint: " + NSStringFromCGPoint(rect_.origin);
        case 2:
            return "NSSize: " + NSStringFromCGSize(rect_.size);
        default:
            return "NSRect: " + NSStringFromCGRect(rect_);
    }
}

CGRect rectFromValue(const Value& v) {
    // The kind is not checked: a boxed point comes back as a rectangle at that point with a
    // default size.
    auto box = v.objectAs<NSValue>();
    return box ? box->CGRectValue() : CGRectZero;
}

}  // namespace pf
