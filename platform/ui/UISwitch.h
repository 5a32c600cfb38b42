// An on/off switch, 51 x 31 points. A tap toggles it and sends ValueChanged.
#pragma once

#include <optional>

#include "platform/ui/UIControl.h"

namespace pf {

class UISwitch : public UIControl {
    PF_CLASS(UISwitch, UIControl)
public:
    explicit UISwitch(const CGRect& frame = CGRectZero);

    bool isOn() const { return on_; }
    // Sets the state without sending ValueChanged; that event comes from handleTap. The animated
    // flag has no effect here.
    void setOn(bool on, bool animated = false) { on_ = on; }
    const std::optional<UIColor>& onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<UIColor> c) { onTint_ = std::move(c); }
    const std::optional<UIColor>& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<UIColor> c) { thumbTint_ = std::move(c); }

    void setFrame(const CGRect& frame) override;
    // The offered size is ignored, in step with setFrame, which forces the same size.
    CGSize sizeThatFits(CGSize) const override { return {51, 31}; }
    bool handleTap(const UITouch& touch) override;

protected:
    void inspect(Dict& node) const override;

private:
    bool on_ = false;
    // Empty means that no colour was set; inspect then leaves the on tint out of its node.
    std::optional<UIColor> onTint_, thumbTint_;
};

}  // namespace pf
