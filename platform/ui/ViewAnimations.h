// Block animations of views, headless: the animations block runs at once,
// so its end state lands immediately, and the completion runs on the main
// run loop once delay + duration have passed (on the virtual clock in
// tests). An animation is interrupted, and its completion gets
// finished = false, when a later animation changes the same property of the
// same view before it ends, or when the view's layer drops its animations.
// A block that changes no animatable property completes at once (on the
// next turn of the loop) with finished = true.
//
// While it runs, an animation answers for each property it changed how the
// change plays (duration, delay, curve) and the value before it, so that
// the simulator's page plays it over the same time as the phone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/ui/Geometry.h"

namespace pf {

class UIView;

enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

class ViewAnimations {
public:
    enum Property { Position = 1, Bounds = 2, Alpha = 3, Transform = 4, BackgroundColor = 5 };

    // A property's change by a running animation, and the view's values
    // before the animation changed it.
    struct Change {
        double duration = 0, delay = 0;
        AnimationCurve curve = AnimationCurve::EaseInOut;
        double alpha = 1;
        CGPoint center;
        CGRect bounds;
    };

    static void animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& animations,
                        std::function<void(bool)> completion);
    static void performWithoutAnimation(const std::function<void()>& actions);
    // Told by a view before an animatable property takes a new value.
    static void propertyWillChange(const UIView& view, Property property);
    static void interruptView(std::uint64_t viewID);
    // Animations started and not yet completed.
    static int runningCount();
    // How the running animation that changed the view's property plays;
    // nothing when none did (or a later one took it over and ended).
    static std::optional<Change> running(std::uint64_t viewID, Property property);
};

}  // namespace pf
