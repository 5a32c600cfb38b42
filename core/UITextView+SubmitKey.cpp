/*
 * Keeps a field name and a marker on a text view, each under its own key; a setter and its getter
 * must name the same key, or the text written would not be found.
 */
#include "core/UITextView+SubmitKey.h"

#include "core/UIButton+IndexPath.h"

namespace qv {

std::optional<std::string> UITextView_SubmitKey::submitKey(const pf::UITextView& input) { return taggedText(input, "submit_key"); }

void UITextView_SubmitKey::setSubmitKey(pf::UITextView& input, std::optional<std::string> key) {
    setTaggedText(input, "submit_key", std::move(key));
}

std::optional<std::string> UITextView_SubmitKey::extFlag(const pf::UITextView& input) { return taggedText(input, "ext_key"); }

void UITextView_SubmitKey::setExtFlag(pf::UITextView& input, std::optional<std::string> flag) {
    setTaggedText(input, "ext_key", std::move(flag));
}

}  // namespace qv
