/*
 * Keeps a label's plain and attributed text in step and measures them with TextMetrics. Attributed
 * text, when present, is measured in place of the plain string. Changes to the text ask for a new
 * layout.
 */
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextMetrics.h"

namespace pf {

UILabel::UILabel(const CGRect& frame) : UIView(frame) {
    setUserInteractionEnabled(false);
    setBackgroundColor(std::nullopt);
}

void UILabel::setText(std::string text) {
    text_ = std::move(text);
    attributed_.reset();
    setNeedsLayout();
}

// The characters are copied out before the move; passing nothing empties both texts.
void UILabel::setAttributedText(std::optional<NSAttributedString> text) {
    text_ = text ? text->string() : std::string();
    attributed_ = std::move(text);
    setNeedsLayout();
}

// A bounds width of zero measures the text unwrapped, yet the width returned is still capped at
// zero.
CGRect UILabel::textRectForBounds(const CGRect& bounds, int numberOfLines) const {
    CGFloat width = bounds.size.width > 0 ? bounds.size.width : TextMetrics::kUnlimited;
    CGSize s = attributed_ ? TextMetrics::sizeOfAttributedText(*attributed_, font_, width, numberOfLines)
                           : TextMetrics::sizeOfText(text_, font_, width, numberOfLines);
    // Lines that do not fit the height are left out.
    if (s.height > bounds.size.height && font_.lineHeight() > 0) {
        CGFloat lines = std::max<CGFloat>(1, std::floor(bounds.size.height / font_.lineHeight()));
        s.height = std::min(s.height, lines * font_.lineHeight());
    }
    return {bounds.origin, {std::min(s.width, bounds.size.width), s.height}};
}

// A one-line label ignores size.width; otherwise a positive preferred width wins over it.
CGSize UILabel::sizeThatFits(CGSize size) const {
    CGFloat width = lines_ == 1 ? TextMetrics::kUnlimited
                                : (preferredMaxWidth_ > 0 ? preferredMaxWidth_
                                                          : (size.width > 0 ? size.width : TextMetrics::kUnlimited));
    if (attributed_) return TextMetrics::sizeOfAttributedText(*attributed_, font_, width, lines_);
    return TextMetrics::sizeOfText(text_, font_, width, lines_);
}

void UILabel::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("text", text_);
    node.set("font", font_.toValue());
    node.set("textColor", (highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_).description());
    node.set("textAlignment", NSTextAlignmentName(alignment_));
    node.set("numberOfLines", lines_);
    if (attributed_) node.set("attributedText", attributed_->toValue());
    if (!enabled_) node.set("enabled", false);
}

}  // namespace pf
