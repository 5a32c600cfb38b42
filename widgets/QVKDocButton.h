// The follow button of the doctor row: its image and title stand in fixed
// rectangles, whatever the button's size.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKDocButton : public pf::UIButton {
    PF_CLASS(QVKDocButton, pf::UIButton)
public:
    explicit QVKDocButton(const pf::CGRect& frame = pf::CGRectZero, pf::UIButtonType type = pf::UIButtonType::Custom);
    static std::shared_ptr<QVKDocButton> buttonWithType(pf::UIButtonType type);

    pf::CGRect imageRectForContentRect(const pf::CGRect& contentRect) const override;
    pf::CGRect titleRectForContentRect(const pf::CGRect& contentRect) const override;
};

}  // namespace qv
