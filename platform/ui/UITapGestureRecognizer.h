/*
 * Holds how many taps and touches a tap takes, one of each by default, and reports itself as
 * discrete.
 */
#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace pf {

class UITapGestureRecognizer : public UIGestureRecognizer {
    PF_CLASS(UITapGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    bool isDiscrete() const override { return true; }
};

}  // namespace pf
