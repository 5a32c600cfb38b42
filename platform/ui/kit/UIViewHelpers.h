// The view helpers of a published category package: remove every subview
// of a view, and set a view's border colour and width in one call.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

namespace pf {

class UIView_Helpers {
public:
    UIView_Helpers() = delete;
    static void removeAllSubviews(UIView& view) {
        auto subviews = view.subviews();
        for (auto& v : subviews) v->removeFromSuperview();
    }
    static void setBorder(UIView& view, const UIColor& color, CGFloat width) {
        view.layer()->borderColor = color;
        view.layer()->borderWidth = width;
    }
};

}  // namespace pf
