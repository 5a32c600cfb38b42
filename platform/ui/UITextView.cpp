/*
 * Keeps a text with its font and insets, and works out from them the line layout that sizing,
 * caret placement and scrolling share. The layout is not stored: laidLines runs again for each
 * question, so a change of text, font, inset or width has only to call updateContentSize to keep
 * the scrollable height right. Callers give positions in UTF-16 units while the layout counts
 * bytes, so the caret code converts between the two. The editing hooks ask the delegate for leave
 * beforehand, and afterwards tell the delegate first and the notification centre second.
 */
#include "platform/ui/UITextView.h"

#include <algorithm>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/TextMetrics.h"

namespace pf {

UITextView::UITextView(const CGRect& frame) : UIScrollView(frame) { updateContentSize(); }

void UITextView::setText(std::string text) {
    // Line breaks as typed ones are held, so that the page's copy, which
    // holds them so, counts the same positions.
    text_ = lineBreaksAsHeld(std::move(text));
    // Counted on the held text, not on the argument: "a\r\nb" is held as three units, so the caret
    // lands at 3, the end.
    selection_ = {utf16Length(text_), 0};
    textSetWhole();
    updateContentSize();
}

void UITextView::setFont(UIFont f) {
    font_ = std::move(f);
    updateContentSize();
}

void UITextView::setFrame(const CGRect& frame) {
    // The base goes first, because the new width, read back from the bounds, decides where lines
    // wrap and so how high the content is.
    UIScrollView::setFrame(frame);
    updateContentSize();
}

void UITextView::setDelegate(std::weak_ptr<UITextViewDelegate> d) {
    delegate_ = d;
    // Both pointers are weak, so the view does not keep its delegate alive. One that is already
    // gone locks to null, and the scroll view then gets an empty pointer.
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(d.lock()));
}

// Stacks the wrapped lines downwards from the top inset. The result holds at least one line, and
// callers depend on that when they use back() and begin() + 1 unchecked. The text "a\n" ends with
// an extra line at byte 2, as high as a space in the font.
std::vector<UITextView::LaidLine> UITextView::laidLines(CGFloat width) const {
    // Held to at least 1 point, so that a view with no width yet still has something to wrap in.
    // With no side insets, a view 320 wide wraps at 310.
    CGFloat inner =
        std::max<CGFloat>(1, width - containerInset_.left - containerInset_.right - 2 * kLineFragmentPadding);
    std::vector<LaidLine> out;
    CGFloat y = containerInset_.top;
    for (const auto& l : TextMetrics::lines(text_, font_, inner)) {
        out.push_back({l.from, y, l.height});
        y += l.height;
    }
    // The line the caret stands on in an empty text, or after a final line feed.
    if (out.empty() || (!text_.empty() && text_.back() == '\n'))
        out.push_back({text_.size(), y, TextMetrics::sizeOfText(" ", font_).height});
    return out;
}

CGSize UITextView::sizeThatFits(CGSize size) const {
    // A width of zero stands for the present one, which is how updateContentSize asks. With insets
    // of 8 and two lines of 15 points the height is 8 + 30 + 8 = 46.
    CGFloat width = size.width > 0 ? size.width : bounds().size.width;
    const LaidLine last = laidLines(width).back();
    return {width, last.top + last.height + containerInset_.bottom};
}

CGRect UITextView::caretRectAt(std::size_t location) const {
    // From UTF-16 units to bytes, to match LaidLine::from: in "éa" location 1 is byte 2.
    const std::size_t at = substringToIndex(text_, location).size();
    // The search below starts at the second line, so stepping back one cannot leave the list. With
    // lines starting at 0, 6 and 12, byte 6 finds the line at 12 and steps back to the one at 6.
    const auto lines = laidLines(bounds().size.width);
    // The last line starting at or before the caret: at a wrap, the caret
    // stands at the start of the next line.
    auto line = std::upper_bound(lines.begin() + 1, lines.end(), at,
                                 [](std::size_t a, const LaidLine& l) { return a < l.from; }) -
                1;
    return CGRectMake(0, line->top, bounds().size.width, line->height);
}

void UITextView::scrollRangeToVisible(NSRange range) {
    CGRect caret = caretRectAt(range.location);
    // On the first line the top inset shows above it, on the last the
    // bottom inset below it.
    if (caret.origin.y <= containerInset_.top + 0.5) caret = CGRectMake(0, 0, caret.size.width, CGRectGetMaxY(caret));
    // The half point, here and above, absorbs rounding in the summed line heights.
    if (CGRectGetMaxY(caret) + containerInset_.bottom >= contentSize().height - 0.5)
        caret.size.height += containerInset_.bottom;
    // In sight is the view less its content inset (where the keyboard
    // covers it).
    const UIEdgeInsets in = contentInset();
    const CGFloat sight = bounds().size.height - in.top - in.bottom;
    CGFloat y = contentOffset().y;
    // A line already in sight leaves the offset alone. With no insets, 100 points in sight and an
    // offset of 0, a line from 120 to 135 gives 135 - 100 = 35.
    if (caret.origin.y < y + in.top) y = caret.origin.y - in.top;
    else if (CGRectGetMaxY(caret) > y + in.top + sight) y = CGRectGetMaxY(caret) - in.top - sight;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y});
}

void UITextView::moveCaret(NSRange range) {
    setSelectedRange(range);
    // Follows selection_ as the setter left it, not the range that was asked for.
    scrollRangeToVisible(selection_);
}

void UITextView::moveCaretByPage(int pages) {
    // The caret's line and the target are both iterators into this one layout, which is what lets
    // them be compared below.
    const auto lines = laidLines(bounds().size.width);
    auto lineOf = [&](std::size_t byte) {
        return std::upper_bound(lines.begin() + 1, lines.end(), byte,
                                [](std::size_t b, const LaidLine& l) { return b < l.from; }) -
               1;
    };
    const std::size_t at = substringToIndex(text_, selection_.location).size();
    const auto line = lineOf(at);
    const UIEdgeInsets in = contentInset();
    // At least 1, so that y still lies to the right side of the line's top when the insets cover
    // the whole view.
    const CGFloat page = std::max<CGFloat>(1, bounds().size.height - in.top - in.bottom);
    const CGFloat y = line->top + pages * page;
    // Finds the last line whose top is at or above y: with tops 8, 23 and 38, a y of 30 gives the
    // line at 23. A y above them all gives the first line.
    auto target =
        std::upper_bound(lines.begin(), lines.end(), y, [](CGFloat v, const LaidLine& l) { return v < l.top; });
    if (target != lines.begin()) --target;
    if (pages == 0 || target == line) {
        if (pages != 0) moveCaret({pages < 0 ? 0 : utf16Length(text_), 0});
        return;
    }
    // As far along the line, in characters, as the caret was along its own;
    // a line's own line feed is not part of it.
    const std::size_t column = characters(std::string_view(text_).substr(line->from, at - line->from)).size();
    const std::size_t end = target + 1 == lines.end() ? text_.size() : (target + 1)->from;
    auto chars = characters(std::string_view(text_).substr(target->from, end - target->from));
    if (!chars.empty() && chars.back() == "\n") chars.pop_back();
    // Back to UTF-16 units: those before the target line, then those of each character passed, so
    // an emoji may add 2. A column of 12 on a line of 5 characters stops after the fifth.
    std::size_t location = utf16Length(std::string_view(text_).substr(0, target->from));
    for (std::size_t i = 0; i < std::min(column, chars.size()); ++i) location += utf16Length(chars[i]);
    // Scrolling by the distance between the two lines keeps the caret at the same height in the
    // view. moveCaret then scrolls further only if its line is still out of sight, as when the
    // clamp cut the step short.
    const CGFloat offset = contentOffset().y + (target->top - line->top);
    setContentOffset({contentOffset().x, std::clamp(offset, minimumContentOffset().y, maximumContentOffset().y)});
    moveCaret({location, 0});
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
    // No delegate, or one that is gone, means yes; the other two questions below answer the same
    // way.
    return !d || d->textViewShouldBeginEditing(*this);
}

void UITextView::didBeginEditing() {
    // Holds the view through both calls, since the delegate may drop the last other reference to
    // it.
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
    // Stores the text as given: unlike setText, it neither converts line breaks nor moves the
    // selection.
    text_ = std::move(text);
    updateContentSize();
}

std::string UITextView::lineBreaksAsHeld(std::string replacement) const {
    // The pair goes first. Were a lone CR replaced before it, "a\r\nb" would come out with two
    // line feeds.
    return replaceAll(replaceAll(replacement, "\r\n", "\n"), "\r", "\n");
}

void UITextView::didChangeText() {
    auto keep = self<UITextView>();
    if (auto d = delegate_.lock()) d->textViewDidChange(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification, Value(keep));
    // After the delegate, which may have resized the view (a bar that grows
    // with its text).
    scrollRangeToVisible(selection_);
}

void UITextView::inspect(Dict& node) const {
    UIScrollView::inspect(node);
    node.set("text", isSecureTextEntry() ? maskedText() : text_);
    node.set("font", font_.toValue());
    node.set("textColor", textColor_.description());
    node.set("textAlignment", NSTextAlignmentName(alignment_));
    // Written only when off, so a missing key means the view can be edited.
    if (!editable_) node.set("editable", false);
    node.set("textVersion", static_cast<std::int64_t>(textVersion()));
    if (isEditing()) {
        node.set("editing", true);
        node.set("selectedRange", Value::array({selection_.location, selection_.length}));
    }
}

}  // namespace pf
