// A multi-line, scrolling text view with its delegate. Like the text field,
// a person's edits go through textViewShouldChangeTextInRange with the
// range and the replacement; the return key types a line feed through the
// same question. Each accepted edit calls textViewDidChange and posts
// UITextViewTextDidChangeNotification with the view as object.
//
// It is a scroll view over its laid-out text: the content is as high as
// the text's lines (TextMetrics, within the width less the container inset
// and 5 points each side) plus the inset, and a person scrolls it as any
// scroll view. The caret stays in sight as the person works: after each of
// their edits, and when they move the caret, the view scrolls the least
// that shows the caret's line (the inset too on the first and last lines).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TextAttributes.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextInput.h"

namespace pf {

class UITextView;

inline constexpr const char* UITextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* UITextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";
inline constexpr const char* UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

class UITextViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(UITextView& textView) { return true; }
    virtual void textViewDidBeginEditing(UITextView& textView) {}
    virtual bool textViewShouldEndEditing(UITextView& textView) { return true; }
    virtual void textViewDidEndEditing(UITextView& textView) {}
    virtual bool textViewShouldChangeTextInRange(UITextView& textView, NSRange range, const std::string& text) {
        return true;
    }
    virtual void textViewDidChange(UITextView& textView) {}
    virtual void textViewDidChangeSelection(UITextView& textView) {}
};

class UITextView : public UIScrollView, public UITextInput {
    PF_CLASS(UITextView, UIScrollView)
public:
    // The room each side of a line, inside the container inset.
    static constexpr CGFloat kLineFragmentPadding = 5;

    explicit UITextView(const CGRect& frame = CGRectZero);

    const std::string& text() const override { return text_; }
    // Its line breaks (CR LF, CR) become line feeds, as typed ones do.
    void setText(std::string text);
    const UIFont& font() const { return font_; }
    void setFont(UIFont f);
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(UIColor c) { textColor_ = std::move(c); }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a) { alignment_ = a; }
    bool isEditable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    UIEdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(UIEdgeInsets i) { containerInset_ = i, updateContentSize(); }

    std::weak_ptr<UITextViewDelegate> textViewDelegate() const { return delegate_; }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<UITextViewDelegate> d);

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override { return startEditing(*this); }
    bool resignFirstResponder() override { return stopEditing(*this); }
    bool handleTap(const UITouch& touch) override;
    // Types a line feed.
    bool pressReturnKey() override;

    // The caret at the location (UTF-16 units): its line, the view's width
    // wide, in content coordinates. After a line feed at the end of the
    // text the caret stands on an empty line of its own.
    CGRect caretRectAt(std::size_t location) const;
    // Scrolls the least that shows the line of the range's start.
    void scrollRangeToVisible(NSRange range);
    // The caret moved by the person (caret keys, a tap in the text): the
    // selection, kept in sight.
    void moveCaret(NSRange range);
    // The caret moved by `pages` of the height in sight (down; up where
    // negative), as a desktop's page keys move it: onto the line that far
    // away, as far along it as it was, the text scrolled as far; from the
    // first or last line, to the start or the end.
    void moveCaretByPage(int pages);

    CGSize sizeThatFits(CGSize size) const override;
    void setFrame(const CGRect& frame) override;
    std::string visibleText() const override { return text_; }

protected:
    void inspect(Dict& node) const override;

    bool canEdit() const override { return editable_; }
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(NSRange range, const std::string& replacement) override;
    void storeText(std::string text) override;
    // A line break is a line feed: CR LF and CR become one.
    std::string lineBreaksAsHeld(std::string replacement) const override;
    void didChangeText() override;
    UIView& inputOwner() override { return *this; }

private:
    // A line of the laid-out text: where it starts (bytes), its top and
    // height in content coordinates.
    struct LaidLine {
        std::size_t from = 0;
        CGFloat top = 0, height = 0;
    };
    std::vector<LaidLine> laidLines(CGFloat width) const;
    void updateContentSize();
    std::string text_;
    UIFont font_ = UIFont::systemFontOfSize(12);
    UIColor textColor_ = UIColor::blackColor();
    NSTextAlignment alignment_ = NSTextAlignment::Left;
    bool editable_ = true, selectable_ = true;
    UIEdgeInsets containerInset_{8, 0, 8, 0};
    std::weak_ptr<UITextViewDelegate> delegate_;
};

}  // namespace pf
