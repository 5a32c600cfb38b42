#include "platform/ui/UITextInput.h"

#include <algorithm>

#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace pf {

namespace {
// How many edits back a range can be measured and still be moved.
constexpr std::size_t kEditsKept = 64;

// A place in the text before an edit that replaced `replaced` with `length`
// units, in the text after it: before it stays, after it moves with it;
// inside it goes to the start of what was put in, or its end (`end`).
std::size_t movedThrough(std::size_t at, NSRange replaced, std::size_t length, bool end) {
    if (at <= replaced.location) return at;
    if (at >= replaced.location + replaced.length) return at - replaced.length + length;
    return replaced.location + (end ? length : 0);
}
}  // namespace

void UITextInput::setSelectedRange(NSRange r) { selection_ = rangeOfComposedCharacterSequencesForRange(text(), r); }

void UITextInput::noteChange(std::optional<std::pair<NSRange, std::size_t>> change) {
    edits_.push_back({++version_, change, secure_ ? std::optional(text()) : std::nullopt});
    if (edits_.size() > kEditsKept) edits_.pop_front();
    // The copies' texts no range is measured on any more.
    while (!copies_.empty() && copies_.begin()->first.first + kEditsKept < version_) copies_.erase(copies_.begin());
}

void UITextInput::textSetWhole() { noteChange(std::nullopt); }

std::optional<std::uint64_t> UITextInput::versionOf(TextVersion on) const {
    std::uint64_t version = on.drawn;
    if (on.ahead > 0) {
        auto known = copies_.find({on.drawn, on.ahead});
        if (known == copies_.end() || !known->second) return std::nullopt;
        version = *known->second;
    }
    if (version > version_ || version_ - version > edits_.size()) return std::nullopt;
    return version;
}

std::optional<NSRange> UITextInput::rangeInTextNow(NSRange r, TextVersion on) const {
    const auto known = versionOf(on);
    if (!known) return std::nullopt;
    const std::uint64_t version = *known;
    std::size_t from = r.location, to = r.location + r.length;
    for (auto it = edits_.end() - static_cast<std::ptrdiff_t>(version_ - version); it != edits_.end(); ++it) {
        if (!it->change) return std::nullopt;
        const auto& [replaced, length] = *it->change;
        // Text put in at a caret since (by keys typed before the one it was
        // measured for) goes before it: the keys keep their order.
        if (r.length == 0 && replaced.length == 0 && from == replaced.location) from += length;
        else from = movedThrough(from, replaced, length, false);
        to = movedThrough(to, replaced, length, true);
    }
    if (r.length == 0) to = from;
    return NSRange{from, to - from};
}

void UITextInput::noteEditOfCopy(TextVersion on, bool asAsked) {
    std::optional<std::uint64_t> now;
    if (asAsked) now = version_;
    copies_[{on.drawn, on.ahead + 1}] = now;
}

bool UITextInput::replaceRange(NSRange range, const std::string& asked) {
    lastAsAsked_ = false;
    if (!inputOwner().isFirstResponder()) return false;
    const NSRange given = range;
    range = rangeOfComposedCharacterSequencesForRange(text(), range);
    const std::string replacement = lineBreaksAsHeld(asked);
    const std::uint64_t version = version_;
    const std::string before = text();
    if (!shouldChangeText(range, replacement)) return false;
    // A delegate that set the text itself moved the caret: the typed text
    // goes in there, as on the phone.
    const bool setByDelegate = version_ != version;
    if (text() != before) range = selection_;
    const std::size_t length = utf16Length(replacement);
    storeText(pf::replaceCharactersInRange(text(), range, replacement));
    noteChange(std::pair{range, length});
    selection_ = {range.location + length, 0};
    lastAsAsked_ = !setByDelegate && range == given && replacement == asked;
    didChangeText();
    return true;
}

bool UITextInput::insertText(const std::string& t) { return replaceRange(selection_, t); }

NSRange UITextInput::selectionOrCharacter(bool before) const {
    if (selection_.length > 0) return selection_;
    const std::size_t at = selection_.location;
    if (before) return at == 0 ? NSRange{0, 0} : rangeOfComposedCharacterSequenceAtIndex(text(), at - 1);
    return rangeOfComposedCharacterSequenceAtIndex(text(), at);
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

NSRange UITextInput::unitsOfShown(NSRange shown, std::optional<TextVersion> on) const {
    if (!secure_) return shown;
    std::string_view measured = text();
    if (const auto version = on ? versionOf(*on) : std::nullopt; version && *version != version_) {
        const auto back = static_cast<std::size_t>(version_ - *version);
        if (back < edits_.size())
            if (const Edit& then = edits_[edits_.size() - 1 - back]; then.secureText) measured = *then.secureText;
    }
    const auto bounds = characterBounds(measured);
    auto unit = [&](std::size_t at) { return bounds[std::min(at, bounds.size() - 1)]; };
    const std::size_t from = unit(shown.location), to = unit(shown.location + shown.length);
    return {from, to - from};
}

NSRange UITextInput::shownOfUnits(NSRange units) const {
    if (!secure_) return units;
    const auto bounds = characterBounds(text());
    // The characters that begin before the place.
    auto shown = [&](std::size_t at) {
        return static_cast<std::size_t>(std::lower_bound(bounds.begin(), bounds.end(), at) - bounds.begin());
    };
    const std::size_t from = shown(units.location), to = shown(units.location + units.length);
    return {from, to - from};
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
