// A view whose content is bent by a mesh transform (a third-party kind).
// The stand-in records the transform instead of drawing the bent mesh:
// what the caller set is what the inspector and tests read back.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

namespace pf {

// The curtain transform: the content hangs from the top edge and is pulled
// towards `point`; a point at (width, height / 2) leaves it flat.
struct CurtainMeshTransform {
    CGPoint point{0, 0};
    CGSize boundsSize{0, 0};
    bool operator==(const CurtainMeshTransform&) const = default;
};

class MeshTransformView : public UIView {
    PF_CLASS(MeshTransformView, UIView)
public:
    explicit MeshTransformView(const CGRect& frame = CGRectZero);

    // The view that holds the content the transform bends.
    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    const CurtainMeshTransform& meshTransform() const { return transform_; }
    void setMeshTransform(const CurtainMeshTransform& transform) { transform_ = transform; }
    // The curtain at the point for the size.
    static CurtainMeshTransform curtainMeshTransformAtPoint(CGPoint point, CGSize boundsSize) {
        return {point, boundsSize};
    }

protected:
    void inspect(Dict& node) const override;

private:
    std::shared_ptr<UIView> contentView_;
    CurtainMeshTransform transform_;
};

}  // namespace pf
