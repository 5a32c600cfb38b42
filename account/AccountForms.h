// The text fields of the account forms (the registration, reset and
// personal-information layouts): rounded, white, system font 15.
#pragma once

#include <memory>
#include <string>

#include "core/Look.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextField.h"

namespace qv {

class AccountForms {
public:
    static std::shared_ptr<pf::UITextField> field(const pf::CGRect& frame, const std::string& placeholder,
                                                  pf::UIKeyboardType keyboard, bool secure = false);
    // A caption left of a field: system font 15, dark grey.
    static std::shared_ptr<pf::UILabel> caption(const pf::CGRect& frame, const std::string& text);
    // The background of the account forms.
    static pf::UIColor background() { return grey(240); }
    // The bounding size of the text in the system font of that size within
    // the box, measured from the line-fragment origin (what the screens'
    // sizeWithString:fontSize:maxSizeX:maxSizeY: answers).
    static pf::CGSize sizeWithString(const std::string& text, std::int64_t fontSize, double maxSizeX, double maxSizeY);
    // The code-resend button of registration and reset.
    static std::shared_ptr<pf::UIButton> resendButton(const pf::CGRect& frame);
};

}  // namespace qv
