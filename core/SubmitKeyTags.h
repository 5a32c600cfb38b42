// The field name (submitKey) and marker (extFlag) a screen attaches to a
// control, kept on the object under the keys "submit_key" and "ext_key" for
// its life; setting none removes them. One template for the buttons, text
// fields and text views that carry them (UIButton+IndexPath.h,
// UITextField+SubmitKey.h, UITextView+SubmitKey.h), so the keys are shared.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"

namespace qv {

template <class Control>
class SubmitKeyTags {
public:
    SubmitKeyTags() = delete;

    static std::optional<std::string> submitKey(const Control& control) { return text(control, "submit_key"); }
    static void setSubmitKey(Control& control, std::optional<std::string> key) {
        setText(control, "submit_key", std::move(key));
    }
    static std::optional<std::string> extFlag(const Control& control) { return text(control, "ext_key"); }
    static void setExtFlag(Control& control, std::optional<std::string> flag) {
        setText(control, "ext_key", std::move(flag));
    }

private:
    static std::optional<std::string> text(const pf::NSObject& object, const char* key) {
        pf::Value v = object.valueForKey(key);
        if (!v.isString()) return std::nullopt;
        return v.str();
    }
    static void setText(pf::NSObject& object, const char* key, std::optional<std::string> t) {
        object.setValueForKey(t ? pf::Value(std::move(*t)) : pf::Value(), key);
    }
};

}  // namespace qv
