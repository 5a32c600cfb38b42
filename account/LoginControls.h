// What the two login screens share: the flip views that turn an invitation
// button into a text field, the login control with its inactive and active
// faces, and the input marks that the fields' delegate re-evaluates on
// every change (the status icons and the login control's face).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/kit/AnimatedStatusIcon.h"
#include "platform/ui/kit/FlipView.h"

namespace qv {

class LoginControls {
public:
    // A flip view whose front face is an invitation button (image, title,
    // tag, left-aligned; a tap sends `selector` to the target, or runs the
    // handler) and whose back face is the field, given a rounded border, the
    // left image and an animated status icon (tag 1) as its right view.
    static std::shared_ptr<pf::FlipView> inviteFlip(const pf::CGRect& frame, std::int64_t tag,
                                                    const std::string& buttonImage, const std::string& title,
                                                    const std::shared_ptr<pf::UITextField>& field,
                                                    const std::string& fieldImage,
                                                    const std::shared_ptr<pf::NSObject>& target,
                                                    const std::string& selector, pf::UIAction handler);
    // The field's status icon (its right view).
    static std::shared_ptr<pf::AnimatedStatusIcon> statusIcon(const pf::UITextField& field);

    // The login control: front face an inactive label "马上登录" on a white
    // view, back face the active button "马上登录" sending the action, one
    // tap (core/OneTap.h) until the sign-in has answered.
    static std::shared_ptr<pf::FlipView> loginFlip(const pf::CGRect& frame, double cornerRadius,
                                                   const std::shared_ptr<pf::NSObject>& target,
                                                   const std::string& selector, pf::UIAction handler);

    // The texts the two fields will hold after the change: the replacement
    // appended to the field that is being edited, or its last character
    // dropped for a deletion (the range is not used). Nothing when a
    // deletion comes while the phone text is empty: the marks stay.
    struct Prospect {
        std::string phone, second;
    };
    static std::optional<Prospect> prospect(const pf::UITextField& phone, const pf::UITextField& second,
                                            const std::string& replacement);

    // Sets the phone icon (valid for a mobile number), the second field's
    // icon when there is one (valid from 6 characters), and turns the login
    // control to its active face when both hold, back when either fails.
    static void updateMarks(const Prospect& p, pf::AnimatedStatusIcon* phoneIcon, pf::AnimatedStatusIcon* secondIcon,
                            pf::FlipView& loginControl, bool& isShowLogin);
};

}  // namespace qv
