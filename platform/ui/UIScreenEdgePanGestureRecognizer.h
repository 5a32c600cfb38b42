/*
 * A pan recognizer that also carries the screen edges it is set for, the left by default.
 */
#pragma once

#include "platform/ui/UIPanGestureRecognizer.h"

namespace pf {

class UIScreenEdgePanGestureRecognizer : public UIPanGestureRecognizer {
    PF_CLASS(UIScreenEdgePanGestureRecognizer, UIPanGestureRecognizer)
public:
    using UIPanGestureRecognizer::UIPanGestureRecognizer;
    UIRectEdge edges = UIRectEdgeLeft;
};

}  // namespace pf
