/*
 * Reads and writes a text field's two texts, the field name under "submit_key" and the marker
 * under "ext_key". Both pairs go through the same two helpers, so only the key tells them apart.
 */
#include "core/UITextField+SubmitKey.h"

#include "core/UIButton+IndexPath.h"

namespace qv {

std::optional<std::string> UITextField_SubmitKey::submitKey(const pf::UITextField& input) { return taggedText(input, "submit_key"); }

void UITextField_SubmitKey::setSubmitKey(pf::UITextField& input, std::optional<std::string> key) {
    setTaggedText(input, "submit_key", std::move(key));
}

std::optional<std::string> UITextField_SubmitKey::extFlag(const pf::UITextField& input) { return taggedText(input, "ext_key"); }

void UITextField_SubmitKey::setExtFlag(pf::UITextField& input, std::optional<std::string> flag) {
    setTaggedText(input, "ext_key", std::move(flag));
}

}  // namespace qv
