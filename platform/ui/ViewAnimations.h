// Block animations of views, headless: the animations block runs at once,
// so its end state lands immediately, and the completion runs on the main
// run loop once delay + duration have passed (on the virtual clock in
// tests). An animation is interrupted, and its completion gets
// finished = false, when a later animation changes the same property of the
// same view before it ends, or when the view's layer drops its animations.
// A block that changes no animatable property completes at once (on the
// next turn of the loop) with finished = true.
#pragma once

#include <cstdint>
#include <functional>

namespace pf {

class ViewAnimations {
public:
    enum Property { Position = 1, Bounds = 2, Alpha = 3, Transform = 4, BackgroundColor = 5 };

    static void animate(double duration, double delay, const std::function<void()>& animations,
                        std::function<void(bool)> completion);
    static void performWithoutAnimation(const std::function<void()>& actions);
    // Told by a view before an animatable property takes a new value.
    static void propertyWillChange(std::uint64_t viewID, Property property);
    static void interruptView(std::uint64_t viewID);
    // Animations started and not yet completed.
    static int runningCount();
};

}  // namespace pf
