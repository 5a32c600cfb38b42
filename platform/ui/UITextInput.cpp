#include "platform/ui/UITextInput.h"

#include <algorithm>

#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace pf {

void UITextInput::setSelectedRange(NSRange r) {
    std::size_t len = utf16Length(text());
    r.location = std::min(r.location, len);
    r.length = std::min(r.length, len - r.location);
    selection_ = r;
}

bool UITextInput::replaceRange(NSRange range, const std::string& replacement) {
    if (!inputOwner().isFirstResponder()) return false;
    std::size_t len = utf16Length(text());
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    std::string before = text();
    if (!shouldChangeText(range, replacement)) return false;
    // A delegate that set the text itself moved the caret: the typed text
    // goes in there, as on the phone.
    if (text() != before) range = selection_;
    storeText(pf::replaceCharactersInRange(text(), range, replacement));
    selection_ = {range.location + utf16Length(replacement), 0};
    didChangeText();
    return true;
}

bool UITextInput::insertText(const std::string& t) { return replaceRange(selection_, t); }

NSRange UITextInput::selectionOrCharacter(bool before) const {
    if (selection_.length > 0) return selection_;
    std::u16string units = toUtf16(text());
    std::size_t at = std::min(selection_.location, units.size());
    auto high = [&](std::size_t i) { return units[i] >= 0xD800 && units[i] <= 0xDBFF; };
    auto low = [&](std::size_t i) { return units[i] >= 0xDC00 && units[i] <= 0xDFFF; };
    if (before) {
        if (at == 0) return {0, 0};
        std::size_t n = at >= 2 && low(at - 1) && high(at - 2) ? 2 : 1;
        return {at - n, n};
    }
    if (at == units.size()) return {at, 0};
    return {at, at + 1 < units.size() && high(at) && low(at + 1) ? 2u : 1u};
}

// Nothing to take away (the caret at the start, or the end): the delegate
// is not asked.
bool UITextInput::deleteBackward() {
    NSRange r = selectionOrCharacter(true);
    return r.length > 0 && replaceRange(r, "");
}

bool UITextInput::deleteForward() {
    NSRange r = selectionOrCharacter(false);
    return r.length > 0 && replaceRange(r, "");
}

std::string UITextInput::maskedText() const {
    std::string out;
    for (std::size_t i = 0, n = characters(text()).size(); i < n; ++i) out += "\u2022";
    return out;
}

bool UITextInput::startEditing(UIView& view) {
    if (view.isFirstResponder()) return true;
    if (!canEdit() || !view.window() || view.isHidden()) return false;
    if (!shouldBeginEditing()) return false;
    {
        UIKeyboard::Handover handover;
        auto current = UIResponder::currentFirstResponder();
        if (current && current.get() != &view && !current->resignFirstResponder()) return false;
    }
    UIResponder::setCurrentFirstResponder(&view);
    editing_ = true;
    selection_ = {utf16Length(text()), 0};
    didBeginEditing();
    UIKeyboard::inputDidBegin(view);
    return true;
}

bool UITextInput::stopEditing(UIView& view) {
    if (!view.isFirstResponder()) return true;
    if (!shouldEndEditing()) return false;
    UIResponder::setCurrentFirstResponder(nullptr);
    editing_ = false;
    didEndEditing();
    UIKeyboard::inputDidEnd();
    return true;
}

}  // namespace pf
