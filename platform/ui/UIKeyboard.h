// The on-screen keyboard, headless: it is up while a text field or text
// view is the first responder. Showing and hiding post the phone's keyboard
// notifications (will/did change frame, will/did show or hide) with the
// begin and end frames in window coordinates as NSValue rectangles, the
// animation duration (0.25 s) and curve (7). Moving from one field to
// another posts show again without a hide in between, as the phone does.
//
// The keyboard is 216 points high, plus the field's input accessory view
// (or the keyboard manager's 44-point toolbar when that is on); a field's
// input view replaces the keys and shows at the bottom of the keyboard's
// place, under the accessory's room, in a window of its own, so a person
// (or UIEvents) can use it.
#pragma once

#include <optional>

#include "platform/ui/Geometry.h"

namespace pf {

class UIView;

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr const char* UIKeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* UIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

inline constexpr CGFloat kKeyboardHeight = 216;

class UIKeyboard {
public:
    static bool isVisible();
    // The keyboard's frame in window coordinates while it is up.
    static CGRect frame();
    // The input's own input view, at the bottom of the keyboard's frame in
    // place of the keys (the accessory or the keyboard manager's bar above
    // it): there is nothing to type with. Its frame in window coordinates,
    // or nothing.
    static std::optional<CGRect> inputViewFrame();

    // Told by text inputs.
    static void inputDidBegin(const UIView& input);
    static void inputDidEnd();
    // While alive, an ending input does not hide the keyboard (another one
    // is about to begin).
    class Handover {
    public:
        Handover();
        ~Handover();
    };
};

}  // namespace pf
