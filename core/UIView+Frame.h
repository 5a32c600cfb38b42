// Frame helpers on views: read or change one component of a view's frame or
// centre. A setter takes the current frame (or centre), replaces its one
// component and assigns the whole back, so the view's own frame handling
// runs as for any change.
#pragma once

#include "platform/ui/UIView.h"

namespace qv {

class UIView_Frame {
public:
    UIView_Frame() = delete;

    static pf::CGFloat x(const pf::UIView& v) { return v.frame().origin.x; }
    static pf::CGFloat y(const pf::UIView& v) { return v.frame().origin.y; }
    static pf::CGFloat width(const pf::UIView& v) { return v.frame().size.width; }
    static pf::CGFloat height(const pf::UIView& v) { return v.frame().size.height; }
    static pf::CGPoint origin(const pf::UIView& v) { return v.frame().origin; }
    static pf::CGSize size(const pf::UIView& v) { return v.frame().size; }
    static pf::CGFloat centerX(const pf::UIView& v) { return v.center().x; }
    static pf::CGFloat centerY(const pf::UIView& v) { return v.center().y; }

    static void setX(pf::UIView& v, pf::CGFloat x);
    static void setY(pf::UIView& v, pf::CGFloat y);
    static void setWidth(pf::UIView& v, pf::CGFloat width);
    static void setHeight(pf::UIView& v, pf::CGFloat height);
    static void setOrigin(pf::UIView& v, pf::CGPoint origin);
    static void setSize(pf::UIView& v, pf::CGSize size);
    static void setCenterX(pf::UIView& v, pf::CGFloat x);
    static void setCenterY(pf::UIView& v, pf::CGFloat y);
};

}  // namespace qv
