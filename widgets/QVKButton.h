// The sort button of the medicine list bar: title right-aligned in a fixed
// rectangle, a small centred image to its right.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKButton : public pf::UIButton {
    PF_CLASS(QVKButton, pf::UIButton)
public:
    explicit QVKButton(const pf::CGRect& frame = pf::CGRectZero, pf::UIButtonType type = pf::UIButtonType::Custom);
    static std::shared_ptr<QVKButton> buttonWithType(pf::UIButtonType type);

    pf::CGRect imageRectForContentRect(const pf::CGRect& contentRect) const override;
    pf::CGRect titleRectForContentRect(const pf::CGRect& contentRect) const override;
};

}  // namespace qv
