/*
 * Gives the view a content view as large as its initial frame and a curtain transform at rest, and
 * adds the transform's point to the inspector's node.
 */
#include "platform/ui/kit/MeshTransformView.h"

#include "platform/ui/Geometry.h"

namespace pf {

MeshTransformView::MeshTransformView(const CGRect& frame) : UIView(frame) {
    contentView_ = std::make_shared<UIView>(CGRectMake(0, 0, frame.size.width, frame.size.height));
    addSubview(contentView_);
    // The flat position: a 200 by 100 frame gives the point (200, 50).
    transform_ = {CGPointMake(frame.size.width, frame.size.height / 2), frame.size};
}

void MeshTransformView::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("meshTransform", NSStringFromCGPoint(transform_.point));
}

}  // namespace pf
