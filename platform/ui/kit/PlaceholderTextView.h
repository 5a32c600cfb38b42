// A text view that shows a placeholder text while it is empty (a
// third-party kind).
#pragma once

#include "platform/ui/UITextView.h"

namespace pf {

// The placeholder is kept apart from the text: text() stays empty while it shows, so callers
// reading the text do not get the placeholder by mistake.
class PlaceholderTextView : public UITextView {
    PF_CLASS(PlaceholderTextView, UITextView)
public:
    using UITextView::UITextView;

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
    const UIColor& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(UIColor c) { placeholderColor_ = std::move(c); }
    // Worked out on each call, so neither setter nor an edit has to update a flag. A single space
    // in the text is enough to hide the placeholder.
    bool isShowingPlaceholder() const { return text().empty() && !placeholder_.empty(); }

    std::string visibleText() const override { return isShowingPlaceholder() ? placeholder_ : text(); }

protected:
    void inspect(Dict& node) const override {
        UITextView::inspect(node);
        // Both keys are left out of the node once there is text, even though the placeholder is
        // still set.
        if (isShowingPlaceholder()) {
            node.set("placeholder", placeholder_);
            node.set("placeholderColor", placeholderColor_.description());
        }
    }

private:
    std::string placeholder_;
    UIColor placeholderColor_ = UIColor::lightGrayColor();
};

}  // namespace pf
