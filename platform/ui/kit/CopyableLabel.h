// A label that offers its text for copying: a long press makes it the
// first responder and shows the edit menu over it with "copy:", which puts
// the text on the general pasteboard. Interaction is on from the start.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UILabel.h"

namespace pf {

class CopyableLabel : public UILabel {
    PF_CLASS(CopyableLabel, UILabel)
public:
    explicit CopyableLabel(const CGRect& frame = CGRectZero);

    // Adds the long press (once); the label's owner calls it after making it.
    void enableCopying();

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool canPerformAction(std::string_view action, const std::shared_ptr<NSObject>& sender) const override;
    bool respondsToSelector(std::string_view selector) const override;
    Value performSelector(std::string_view selector, const std::vector<Value>& args = {}) override;

private:
    bool pressAdded_ = false;
};

}  // namespace pf
