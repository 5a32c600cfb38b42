// The field name (submitKey) and marker (extFlag) a screen attaches to a
// text field, kept under the keys "submit_key" and "ext_key" shared with the
// button's (see UIButton+IndexPath.h).
#pragma once

#include <optional>
#include <string>

#include "platform/ui/UITextField.h"

namespace qv {

class UITextField_SubmitKey {
public:
    UITextField_SubmitKey() = delete;

    static std::optional<std::string> submitKey(const pf::UITextField& input);
    static void setSubmitKey(pf::UITextField& input, std::optional<std::string> key);
    static std::optional<std::string> extFlag(const pf::UITextField& input);
    static void setExtFlag(pf::UITextField& input, std::optional<std::string> flag);
};

}  // namespace qv
