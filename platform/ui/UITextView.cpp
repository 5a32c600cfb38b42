#include "platform/ui/UITextView.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/TextMetrics.h"

namespace pf {

namespace {
constexpr CGFloat kLinePadding = 5;  // each side of a line, inside the container inset
}

UITextView::UITextView(const CGRect& frame) : UIScrollView(frame) { updateContentSize(); }

void UITextView::setText(std::string text) {
    text_ = std::move(text);
    selection_ = {utf16Length(text_), 0};
    updateContentSize();
}

void UITextView::setFont(UIFont f) {
    font_ = std::move(f);
    updateContentSize();
}

void UITextView::setFrame(const CGRect& frame) {
    UIScrollView::setFrame(frame);
    updateContentSize();
}

void UITextView::setDelegate(std::weak_ptr<UITextViewDelegate> d) {
    delegate_ = d;
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(d.lock()));
}

CGSize UITextView::sizeThatFits(CGSize size) const {
    CGFloat width = size.width > 0 ? size.width : bounds().size.width;
    CGFloat inner = std::max<CGFloat>(1, width - containerInset_.left - containerInset_.right - 2 * kLinePadding);
    CGSize t = TextMetrics::sizeOfText(text_.empty() ? std::string(" ") : text_, font_, inner);
    return {width, t.height + containerInset_.top + containerInset_.bottom};
}

void UITextView::updateContentSize() {
    CGSize s = sizeThatFits(CGSizeZero);
    setContentSize({bounds().size.width, s.height});
}

bool UITextView::handleTap(const UITouch&) {
    if (editable_) becomeFirstResponder();
    return true;
}

bool UITextView::pressReturnKey() { return insertText("\n"); }

bool UITextView::shouldBeginEditing() {
    auto d = delegate_.lock();
    return !d || d->textViewShouldBeginEditing(*this);
}

void UITextView::didBeginEditing() {
    auto keep = self<UITextView>();
    if (auto d = delegate_.lock()) d->textViewDidBeginEditing(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidBeginEditingNotification, Value(keep));
}

bool UITextView::shouldEndEditing() {
    auto d = delegate_.lock();
    return !d || d->textViewShouldEndEditing(*this);
}

void UITextView::didEndEditing() {
    auto keep = self<UITextView>();
    if (auto d = delegate_.lock()) d->textViewDidEndEditing(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidEndEditingNotification, Value(keep));
}

bool UITextView::shouldChangeText(NSRange range, const std::string& replacement) {
    auto d = delegate_.lock();
    return !d || d->textViewShouldChangeTextInRange(*this, range, replacement);
}

void UITextView::storeText(std::string text) {
    text_ = std::move(text);
    updateContentSize();
}

void UITextView::didChangeText() {
    auto keep = self<UITextView>();
    if (auto d = delegate_.lock()) d->textViewDidChange(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification, Value(keep));
}

void UITextView::inspect(Dict& node) const {
    UIScrollView::inspect(node);
    node.set("text", isSecureTextEntry() ? maskedText() : text_);
    node.set("font", font_.toValue());
    node.set("textColor", textColor_.description());
    node.set("textAlignment", NSTextAlignmentName(alignment_));
    if (!editable_) node.set("editable", false);
    if (isEditing()) node.set("editing", true);
}

}  // namespace pf
