// One finger's touch as the event layer delivers it: where it landed on
// the window and which view it hit.
#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

namespace pf {

class UIView;

enum class UITouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

struct UITouch {
    CGPoint windowLocation;
    std::weak_ptr<UIView> view;
    int tapCount = 1;
    UITouchPhase phase = UITouchPhase::Began;

    // The touch's place in the view's coordinates (window coordinates for
    // none).
    CGPoint locationInView(const UIView* view) const;
};

}  // namespace pf
