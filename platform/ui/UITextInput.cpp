#include "platform/ui/UITextInput.h"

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

bool UITextInput::deleteBackward() {
    NSRange r = selection_;
    if (r.length == 0) {
        if (r.location == 0) return false;  // nothing before the caret: the delegate is not asked
        std::u16string units = toUtf16(text());
        std::size_t loc = std::min(r.location, units.size());
        bool pair = loc >= 2 && units[loc - 1] >= 0xDC00 && units[loc - 1] <= 0xDFFF && units[loc - 2] >= 0xD800 &&
                    units[loc - 2] <= 0xDBFF;
        std::size_t n = pair ? 2 : 1;
        r = {loc - n, n};
    }
    return replaceRange(r, "");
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
