// Explicit layer animations (a shake, a spinning hand): a key path, a
// duration and values (numbers; a colour is given by its description).
// The layer holds an added animation for its duration (times its repeat
// count) on the run loop and then removes it, unless it is not to be
// removed on completion; the delegate learns of the start and the stop,
// with finished = false when the animation was removed early.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"

namespace pf {

class CAAnimation;

class CAAnimationDelegate {
public:
    virtual ~CAAnimationDelegate() = default;
    virtual void animationDidStart(CAAnimation& animation) {}
    virtual void animationDidStop(CAAnimation& animation, bool finished) {}
};

class CAAnimation : public NSObject {
    PF_CLASS(CAAnimation, NSObject)
public:
    std::string keyPath;
    double duration = 0.25;
    double repeatCount = 0;  // 0 and 1 both play once; HUGE_VAL for ever
    bool removedOnCompletion = true;
    std::string timingFunction;  // "easeInEaseOut", "linear", ...
    // Each repeat starts where the last one ended.
    bool cumulative = false;
    // "removed", "forwards", "backwards" or "both": whether the end value
    // stays in view after the animation is over (when it is kept).
    std::string fillMode = "removed";
    std::weak_ptr<CAAnimationDelegate> delegate;
};

class CABasicAnimation : public CAAnimation {
    PF_CLASS(CABasicAnimation, CAAnimation)
public:
    explicit CABasicAnimation(std::string path = {}) { keyPath = std::move(path); }
    Value fromValue, toValue, byValue;
};

class CAKeyframeAnimation : public CAAnimation {
    PF_CLASS(CAKeyframeAnimation, CAAnimation)
public:
    explicit CAKeyframeAnimation(std::string path = {}) { keyPath = std::move(path); }
    std::vector<Value> values;
    std::vector<double> keyTimes;
};

}  // namespace pf
