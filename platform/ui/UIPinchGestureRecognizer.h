#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace pf {

class UIPinchGestureRecognizer : public UIGestureRecognizer {
    PF_CLASS(UIPinchGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    CGFloat scale = 1;  // set by the event layer; a handler may reset it
    CGFloat velocity = 0;
};

}  // namespace pf
