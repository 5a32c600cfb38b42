// The field name (submitKey) and marker (extFlag) a screen attaches to a
// text view, kept under the keys "submit_key" and "ext_key" shared with the
// button's (see UIButton+IndexPath.h).
#pragma once

#include <optional>
#include <string>

#include "platform/ui/UITextView.h"

namespace qv {

class UITextView_SubmitKey {
public:
    UITextView_SubmitKey() = delete;

    static std::optional<std::string> submitKey(const pf::UITextView& input);
    static void setSubmitKey(pf::UITextView& input, std::optional<std::string> key);
    static std::optional<std::string> extFlag(const pf::UITextView& input);
    static void setExtFlag(pf::UITextView& input, std::optional<std::string> flag);
};

}  // namespace qv
