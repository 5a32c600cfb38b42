#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace pf {

class UIRotationGestureRecognizer : public UIGestureRecognizer {
    PF_CLASS(UIRotationGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    CGFloat rotation = 0;  // radians; set by the event layer, a handler may reset it
    CGFloat velocity = 0;
};

}  // namespace pf
