// A dashed horizontal separator: one grey line 0.8 points wide, 3 points
// drawn and 3 left out, just above the middle of a white view.
#pragma once

#include "platform/ui/UIKit.h"

namespace qv {

class DotLineView : public pf::UIView {
    PF_CLASS(DotLineView, pf::UIView)
public:
    // init: the screen's width, 2 points high.
    DotLineView();
    explicit DotLineView(const pf::CGRect& frame);

    void drawRect(const pf::CGRect& rect) override;
};

}  // namespace qv
