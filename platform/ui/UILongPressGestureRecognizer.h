/*
 * Adds three plain public settings to UIGestureRecognizer, with no recognition logic of its own in
 * the class.
 */
#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace pf {

class UILongPressGestureRecognizer : public UIGestureRecognizer {
    PF_CLASS(UILongPressGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    double minimumPressDuration = 0.5;
    CGFloat allowableMovement = 10;
    int numberOfTouchesRequired = 1;
};

}  // namespace pf
