/*
 * Maps a touch through the view tree, null standing for window coordinates.
 */
#include "platform/ui/UITouch.h"

#include "platform/ui/UIView.h"

namespace pf {

CGPoint UITouch::locationInView(const UIView* v) const {
    return v ? v->convertPointFromView(windowLocation, nullptr) : windowLocation;
}

}  // namespace pf
