// The rich-text label (a third-party kind): a label whose text is a simple
// markup, laid out over as many lines as it needs.
//
//   <font size=15 color='#8C8C8C' face='Arial'>...</font>   a run's font
//       size, colour ("#RRGGBB"; a colour that does not read keeps the enclosing
//       one) and face; fonts nest
//   <p align=center indent=60>...</p>   a paragraph on lines of its own,
//       aligned left, center, right or justify, each of its lines indented
//       by the points given
//   <br>                      a line break; right after a paragraph, an
//                             empty line of its own
//   <a href='x'>...</a>       a link: its text underlined in the link colour;
//       a person's tap on it tells the delegate the address "x"
//   a tab character           kept, four ASCII characters wide
// Any other tag is left out and its content kept; text outside tags is
// shown as it stands (blanks included). The line spacing goes between lines.
//
// Each link is a button without a title over the link's text (its
// accessibility label the link's text, its identifier "link:" and the
// address), so tests and the simulator tap it like any button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NSAttributedString.h"
#include "platform/ui/UIView.h"

namespace pf {

class RichTextLabel;
class UIButton;

class RichTextLabelDelegate {
public:
    virtual ~RichTextLabelDelegate() = default;
    virtual void richTextLabelDidSelectLinkWithURL(RichTextLabel& label, const std::string& url) {}
};

struct RichTextLink {
    std::string url;
    std::string text;
    NSRange range;  // in the plain text, UTF-16 units
};

class RichTextLabel : public UIView {
    PF_CLASS(RichTextLabel, UIView)
public:
    explicit RichTextLabel(const CGRect& frame = CGRectZero);

    // The markup.
    const std::string& text() const { return markup_; }
    void setText(std::string markup);
    // The text a person reads, and its runs.
    const std::string& plainText() const { return attributed_.string(); }
    const NSAttributedString& attributedText() const { return attributed_; }

    // For runs that name no size, face or colour.
    const UIFont& font() const { return font_; }
    void setFont(UIFont f);
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(UIColor c);
    // For paragraphs that name no alignment.
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a);
    double lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(double spacing);

    // The size the text needs at the label's width.
    CGSize optimumSize() const;
    CGSize sizeThatFits(CGSize size) const override;

    // The markup as runs of text with their attributes (and its links).
    static NSAttributedString parse(std::string_view markup, const UIFont& font, const UIColor& color,
                                    NSTextAlignment alignment, double lineSpacing,
                                    std::vector<RichTextLink>* links = nullptr);

    const std::vector<RichTextLink>& links() const { return links_; }
    std::weak_ptr<RichTextLabelDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<RichTextLabelDelegate> d) { delegate_ = std::move(d); }
    // The link's button (laid out), or none.
    std::shared_ptr<UIButton> linkButton(const std::string& url);

    void layoutSubviews() override;
    std::string visibleText() const override { return plainText(); }

protected:
    void inspect(Dict& node) const override;

private:
    void rebuild();
    void linkTapped(const std::string& url);

    std::string markup_;
    std::vector<RichTextLink> links_;
    std::vector<std::shared_ptr<UIButton>> linkButtons_;
    std::weak_ptr<RichTextLabelDelegate> delegate_;
    NSAttributedString attributed_;
    UIFont font_ = UIFont::systemFontOfSize(15);
    UIColor textColor_ = UIColor::blackColor();
    NSTextAlignment alignment_ = NSTextAlignment::Left;
    double lineSpacing_ = 3;
};

}  // namespace pf
