/*
 * Gives the shared editing code in UITextInput its one-line field: storage, delegate questions,
 * events and layout. A typed edit comes in through replaceRange, which asks shouldChangeText,
 * stores the text and then calls didChangeText. Starting and stopping work likewise, with a should
 * question before the change and a did hook after it. Side views follow the editing state, so both
 * did hooks ask for a new layout. The delegate is held weakly, and a field without one answers yes
 * to each question.
 */
#include "platform/ui/UITextField.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/TextMetrics.h"

namespace pf {

UITextField::UITextField(const CGRect& frame) : UIControl(frame) {}

void UITextField::setText(std::string text) {
    // Line breaks as typed ones are held, so that the page's copy, which
    // holds them so, counts the same positions.
    text_ = lineBreaksAsHeld(std::move(text));
    // The caret goes to the end, counted in UTF-16 units. When a delegate calls this from inside
    // its should-change answer, replaceRange puts the typed text at this caret.
    selection_ = {utf16Length(text_), 0};
    // Comes after the text is stored, since a secure field's new version keeps a copy of it.
    // Ranges measured before this point can no longer be moved to the new text.
    textSetWhole();
}

void UITextField::setLeftView(std::shared_ptr<UIView> v) { replaceOwnedSubview(leftView_, std::move(v)); }

void UITextField::setRightView(std::shared_ptr<UIView> v) { replaceOwnedSubview(rightView_, std::move(v)); }

// Answers true even when the field is disabled or editing is refused.
bool UITextField::handleTap(const UITouch&) {
    if (!isEnabled()) return true;
    becomeFirstResponder();
    return true;
}

// Asked before the current first responder gives way, so a no leaves that one editing.
bool UITextField::shouldBeginEditing() {
    auto d = delegate_.lock();
    return !d || d->textFieldShouldBeginEditing(*this);
}

void UITextField::didBeginEditing() {
    // Holds the field through the callbacks below, which may drop other references to it.
    auto keep = self<UITextField>();
    // Clears before the delegate hears of the start, so it sees the empty text; setText sends no
    // change event.
    if (clearsOnBegin_) setText("");
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidBeginEditingNotification, Value(keep));
    setNeedsLayout();
}

// A no also keeps another text input from starting, as startEditing stops when the current
// responder won't resign.
bool UITextField::shouldEndEditing() {
    auto d = delegate_.lock();
    return !d || d->textFieldShouldEndEditing(*this);
}

// Runs once the field is no longer first responder, so isEditing() is already false for the
// callbacks.
void UITextField::didEndEditing() {
    auto keep = self<UITextField>();
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification, Value(keep));
    setNeedsLayout();
}

bool UITextField::shouldChangeText(NSRange range, const std::string& replacement) {
    auto d = delegate_.lock();
    return !d || d->textFieldShouldChangeCharactersInRange(*this, range, replacement);
}

std::string UITextField::lineBreaksAsHeld(std::string replacement) const {
    // CR LF goes first so that the pair makes one blank: "a\r\nb" becomes "a b", where replacing
    // CR alone first would leave two.
    return replaceAll(replaceAll(replaceAll(replacement, "\r\n", " "), "\r", " "), "\n", " ");
}

void UITextField::didChangeText() {
    auto keep = self<UITextField>();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, Value(keep));
}

bool UITextField::pressReturnKey() {
    if (!isFirstResponder()) return false;
    auto keep = self<UITextField>();
    auto d = delegate_.lock();
    // A refused return still counts as handled, and the field goes on editing.
    if (d && !d->textFieldShouldReturn(*this)) return true;
    if (!targets().selectors(UIControlEventEditingDidEndOnExit).empty()) {
        // Sent before resigning, so the targets run while the field is still first responder.
        sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
        resignFirstResponder();
    }
    return true;
}

bool UITextField::clearText() {
    if (text_.empty()) return false;
    auto d = delegate_.lock();
    if (d && !d->textFieldShouldClear(*this)) return false;
    setText("");
    // setText tells no one, so the change is announced here. The should-change question isn't
    // asked for a clear.
    didChangeText();
    return true;
}

bool UITextField::sideViewShown(UITextFieldViewMode mode) const {
    switch (mode) {
        case UITextFieldViewMode::Always:
            return true;
        case UITextFieldViewMode::WhileEditing:
            return isEditing();
        case UITextFieldViewMode::UnlessEditing:
            return !isEditing();
        default:
            return false;
    }
}

CGRect UITextField::textRect() const {
    CGRect r = bounds();
    CGFloat pad =
        borderStyle_ == UITextBorderStyle::RoundedRect ? 7 : (borderStyle_ == UITextBorderStyle::None ? 0 : 2);
    r = CGRectInset(r, pad, 0);
    if (leftView_ && sideViewShown(leftViewMode_)) {
        CGFloat w = leftView_->frame().size.width;
        // With bounds from 0 to 200, a rounded border and a 30 wide left view, the text starts at
        // 30 and is 200 - 7 - 30 = 163 wide; a 20 wide right view leaves 143.
        r.origin.x = std::max(r.origin.x, w), r.size.width = CGRectGetMaxX(bounds()) - pad - r.origin.x;
    }
    if (rightView_ && sideViewShown(rightViewMode_)) r.size.width -= rightView_->frame().size.width;
    // Side views wider than the field leave an empty rect, not a negative width.
    r.size.width = std::max<CGFloat>(0, r.size.width);
    return r;
}

void UITextField::layoutSubviews() {
    CGRect b = bounds();
    if (leftView_) {
        CGSize s = leftView_->frame().size;
        // The view keeps its own size and is centred in height: 20 high in a field of 30 sits at y
        // 5.
        leftView_->setFrame(CGRectMake(0, (b.size.height - s.height) / 2, s.width, s.height));
        leftView_->setHidden(!sideViewShown(leftViewMode_));
    }
    if (rightView_) {
        CGSize s = rightView_->frame().size;
        rightView_->setFrame(CGRectMake(b.size.width - s.width, (b.size.height - s.height) / 2, s.width, s.height));
        rightView_->setHidden(!sideViewShown(rightViewMode_));
    }
}

// Ignores the size offered; an empty field is measured by its placeholder.
CGSize UITextField::sizeThatFits(CGSize) const {
    const bool placeholder = text_.empty();
    CGSize s = TextMetrics::sizeOfText(placeholder ? placeholder_ : text_,
                                       placeholder && placeholderFont_ ? *placeholderFont_ : font_);
    return {s.width + 14, std::max<CGFloat>(font_.lineHeight(), 30)};
}

std::string UITextField::visibleText() const {
    // The placeholder is shown as it is, even on a secure field.
    if (text_.empty()) return placeholder_;
    return isSecureTextEntry() ? maskedText() : text_;
}

const char* keyboardTypeName(UIKeyboardType t) {
    // Indexed by the enum's value, so the names must keep the enum's order and a new kind needs
    // its name here.
    static const char* names[] = {"default",  "asciiCapable", "numbersAndPunctuation", "url",        "numberPad",
                                  "phonePad", "namePhonePad", "emailAddress",          "decimalPad", "twitter",
                                  "webSearch"};
    return names[static_cast<int>(t)];
}

const char* returnKeyTypeName(UIReturnKeyType t) {
    static const char* names[] = {"default", "go",   "google", "join", "next",         "route",
                                  "search",  "send", "yahoo",  "done", "emergencyCall"};
    return names[static_cast<int>(t)];
}

void UITextField::inspect(Dict& node) const {
    UIControl::inspect(node);
    // A secure field never shows its text, to the inspector either.
    node.set("text", isSecureTextEntry() ? maskedText() : text_);
    if (!placeholder_.empty()) node.set("placeholder", placeholder_);
    if (placeholderColor_) node.set("placeholderColor", placeholderColor_->description());
    if (placeholderFont_) node.set("placeholderFont", placeholderFont_->toValue());
    node.set("font", font_.toValue());
    node.set("textColor", textColor_.description());
    node.set("textAlignment", NSTextAlignmentName(alignment_));
    if (borderStyle_ != UITextBorderStyle::None) node.set("borderStyle", static_cast<int>(borderStyle_));
    if (isSecureTextEntry()) node.set("secure", true);
    node.set("keyboardType", keyboardTypeName(keyboardType()));
    if (inputView()) node.set("inputView", true);
    node.set("returnKeyType", returnKeyTypeName(returnKeyType()));
    node.set("textVersion", static_cast<std::int64_t>(textVersion()));
    if (isEditing()) {
        node.set("editing", true);
        // As the person sees it: a secure field's in its bullets.
        const NSRange shown = shownOfUnits(selection_);
        // A secure field holding a letter and a two-unit emoji, all selected, has units {0, 3} and
        // reports {0, 2}.
        node.set("selectedRange", Value::array({shown.location, shown.length}));
    }
    CGRect t = convertRectToView(textRect(), nullptr);
    node.set("textRect", Value::array({t.origin.x, t.origin.y, t.size.width, t.size.height}));
}

}  // namespace pf
