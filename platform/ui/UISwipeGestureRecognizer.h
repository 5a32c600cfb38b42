/*
 * Extends the gesture recognizer with what describes a swipe, a direction and a finger count, and
 * reports it as a discrete gesture. The base class's constructors are taken over unchanged.
 */
#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace pf {

using UISwipeGestureRecognizerDirection = unsigned;
// Each direction has a bit of its own, so a mask can hold several: Right | Left is 1 | 2 = 3.
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionRight = 1 << 0;
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionLeft = 1 << 1;
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionUp = 1 << 2;
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionDown = 1 << 3;

class UISwipeGestureRecognizer : public UIGestureRecognizer {
    PF_CLASS(UISwipeGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    UISwipeGestureRecognizerDirection direction = UISwipeGestureRecognizerDirectionRight;
    int numberOfTouchesRequired = 1;
    bool isDiscrete() const override { return true; }
};

}  // namespace pf
