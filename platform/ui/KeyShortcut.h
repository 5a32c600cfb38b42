// A key of a desktop keyboard that stands for a control on the screen, as
// a pad's digit keys stand for its buttons: pressing the key is a key's
// tap on the control (UIEvents::tapForKeys), on a control on screen that
// nothing covers; a key is no press, so it waits for no rest: the digits
// typed on a pad as it slides in land, in their order. The snapshot names
// a control's keys ("keys", separated by blanks), and the simulator's page
// sends the key as that control's key.
//
// A control can also stand for a field: an invitation drawn in the field's
// place until its tap turns it into the field (a flip view's front). The
// snapshot names the field ("field"), and what a person types on the
// control goes to that field, in order, once its tap has begun the editing
// (a key's tap, UIEvents::tapForKeys, whether or not a click on it took).
#pragma once

#include <memory>
#include <string>

namespace pf {

class UIControl;
class UIView;

class KeyShortcut {
public:
    KeyShortcut() = delete;

    // `key` as a browser names it ("0"…"9", "Backspace"); the binding ends
    // with the control.
    static void bind(const std::shared_ptr<UIControl>& control, const std::string& key);
    // The keys bound to the view, separated by blanks ("" when none).
    static std::string keysOf(const UIView& view);
    // The key pressed: taps the control it stands for in the topmost
    // window that has one. Answers whether a control took the tap.
    static bool press(const std::string& key);

    // The control stands for the field while both live.
    static void standFor(const std::shared_ptr<UIView>& control, const std::shared_ptr<UIView>& field);
    // The field the view stands for; null when none.
    static std::shared_ptr<UIView> fieldFor(const UIView& view);
};

}  // namespace pf
