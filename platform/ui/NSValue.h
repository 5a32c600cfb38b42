// A geometry value boxed as an object, as the phone hands rectangles around
// in dictionaries (the keyboard's frames in a notification's userInfo).
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/ui/Geometry.h"

namespace pf {

class NSValue : public NSObject {
    PF_CLASS(NSValue, NSObject)
public:
    static Value valueWithCGRect(const CGRect& r);
    static Value valueWithCGPoint(CGPoint p);
    static Value valueWithCGSize(CGSize s);

    CGRect CGRectValue() const { return rect_; }
    CGPoint CGPointValue() const { return rect_.origin; }
    CGSize CGSizeValue() const { return rect_.size; }
    std::string description() const override;

    explicit NSValue(CGRect r, int kind = 0) : rect_(r), kind_(kind) {}

private:
    CGRect rect_;
    int kind_;  // 0 rectangle, 1 point, 2 size
};

// The rectangle boxed in v, or CGRectZero when v holds none.
CGRect rectFromValue(const Value& v);

}  // namespace pf
