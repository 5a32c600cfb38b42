// A label: plain or attributed text, measured with TextMetrics. A label
// takes no touches unless user interaction is switched on.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/NSAttributedString.h"
#include "platform/ui/UIView.h"

namespace pf {

class UILabel : public UIView {
    PF_CLASS(UILabel, UIView)
public:
    explicit UILabel(const CGRect& frame = CGRectZero);

    const std::string& text() const { return text_; }
    // Setting the text drops the attributed text.
    void setText(std::string text);
    const std::optional<NSAttributedString>& attributedText() const { return attributed_; }
    // Setting attributed text sets the text to its characters.
    void setAttributedText(std::optional<NSAttributedString> text);

    const UIFont& font() const { return font_; }
    void setFont(UIFont font) { font_ = std::move(font), setNeedsLayout(); }
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(UIColor c) { textColor_ = std::move(c); }
    const std::optional<UIColor>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<UIColor> c) { highlightedTextColor_ = std::move(c); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a) { alignment_ = a; }
    // 0: as many lines as the text needs.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n) { lines_ = n, setNeedsLayout(); }
    NSLineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(NSLineBreakMode m) { lineBreak_ = m; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFont_; }
    void setAdjustsFontSizeToFitWidth(bool on) { adjustsFont_ = on; }
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double f) { minimumScale_ = f; }
    CGFloat preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
    void setPreferredMaxLayoutWidth(CGFloat w) { preferredMaxWidth_ = w; }

    // One line: the whole text's width. More lines: wrapped at size.width
    // (or the preferred width), at most numberOfLines.
    CGSize sizeThatFits(CGSize size) const override;
    // The rectangle the text takes within the bounds, from their top-left
    // corner, with at most numberOfLines lines (0: any); a person sees it
    // centred vertically in the label.
    virtual CGRect textRectForBounds(const CGRect& bounds, int numberOfLines) const;

    std::string visibleText() const override { return text_; }

protected:
    void inspect(Dict& node) const override;

private:
    std::string text_;
    std::optional<NSAttributedString> attributed_;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor textColor_ = UIColor::blackColor();
    std::optional<UIColor> highlightedTextColor_;
    bool highlighted_ = false, enabled_ = true;
    NSTextAlignment alignment_ = NSTextAlignment::Left;
    int lines_ = 1;
    NSLineBreakMode lineBreak_ = NSLineBreakMode::ByTruncatingTail;
    bool adjustsFont_ = false;
    double minimumScale_ = 0;
    CGFloat preferredMaxWidth_ = 0;
};

}  // namespace pf
