/*
 * Keeps a shape and derives the button's whole look from it in applyLook, which runs at
 * construction and on each change of shape.
 */
#include "platform/ui/kit/AnimatedStatusIcon.h"

#include "platform/ui/UILabel.h"

namespace pf {

AnimatedStatusIcon::AnimatedStatusIcon(const CGRect& frame) : UIButton(frame, UIButtonType::Custom) {
    layer()->borderWidth = 1.5;
    applyLook();
}

void AnimatedStatusIcon::setShape(AnimatedStatusShape shape, bool animated) {
    if (shape == shape_) return;
    ++morphs_;
    // The shape and its look change together inside one block, so the animated and the immediate
    // path end in the same state.
    auto change = [this, shape] {
        shape_ = shape;
        applyLook();
    };
    if (animated) animateWithDuration(duration_, change);
    else change();
}

void AnimatedStatusIcon::applyLook() {
    bool valid = shape_ == AnimatedStatusShape::Valid;
    UIColor colour = valid ? UIColor::rgb255(98, 188, 121) : UIColor::rgb255(200, 200, 200);
    // Half the width makes a square frame a circle: width 20 gives radius 10.
    layer()->cornerRadius = bounds().size.width / 2;
    layer()->borderColor = colour;
    setTitle(valid ? std::optional<std::string>("✓") : std::nullopt, UIControlStateNormal);
    setTitleColor(colour, UIControlStateNormal);
}

void AnimatedStatusIcon::inspect(Dict& node) const {
    UIButton::inspect(node);
    node.set("shape", shape_ == AnimatedStatusShape::Valid ? "valid" : "initial");
}

}  // namespace pf
