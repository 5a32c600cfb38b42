// The keyboard-avoidance manager. While it is enabled and a field is being
// edited, a tap outside any text input and outside any control (buttons keep
// their taps) ends the editing when shouldResignOnTouchOutside is on; with
// the automatic toolbar on, the keyboard carries its 44-point toolbar.
//
// It keeps the field being edited above the keyboard: when the keyboard
// shows for a text field or text view whose bottom, plus
// keyboardDistanceFromTextField, would be below the keyboard's top, a field
// inside a scroll view is scrolled up into sight; any other field has the
// view of the screen showing it (the top controller's, or the one its
// navigation or tab bar controller shows) moved up by what is needed, under
// the navigation bar, which stays: never more than keeps the field's top in
// sight below the bar, never down. A text view still covered in part then
// has the covered part as its bottom content inset, so its caret stays
// above the keyboard. A scroll view holding the field, covered or not, gets
// a bottom content inset as large as the part of it the keyboard covers,
// so that all its content can be scrolled above the keyboard (a form's last
// button too). It acts after the keyboard's notifications were delivered,
// so a screen that moved the field itself finds it already in sight. When
// the keyboard hides, what it changed is put back.
#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

namespace pf {

class UIScrollView;
class UITextView;
class UIView;

class KeyboardManager {
public:
    static KeyboardManager& sharedManager();

    bool isEnabled() const { return enable_; }
    void setEnable(bool on) { enable_ = on; }
    bool shouldResignOnTouchOutside() const { return resignOnTouchOutside_; }
    void setShouldResignOnTouchOutside(bool on) { resignOnTouchOutside_ = on; }
    bool shouldToolbarUsesTextFieldTintColor() const { return toolbarUsesTint_; }
    void setShouldToolbarUsesTextFieldTintColor(bool on) { toolbarUsesTint_ = on; }
    bool enableAutoToolbar() const { return autoToolbar_; }
    void setEnableAutoToolbar(bool on) { autoToolbar_ = on; }
    const std::optional<UIColor>& toolbarTintColor() const { return toolbarTint_; }
    void setToolbarTintColor(std::optional<UIColor> c) { toolbarTint_ = std::move(c); }
    double keyboardDistanceFromTextField() const { return distance_; }
    void setKeyboardDistanceFromTextField(double d) { distance_ = d; }

    // Told by the keyboard once the observers of its notifications ran: it
    // shows (its frame in window coordinates) for the input, or it hid.
    void keyboardDidShow(const UIView& input, const CGRect& keyboard);
    void keyboardDidHide();

private:
    // The manager's reset (SharedState).
    void reset() { *this = KeyboardManager(); }
    void bringIntoSight(const UIView& input, CGFloat keyboardTop);
    void putBackScrollView();
    void putBackRootView();
    void putBackTextView();

    // What was changed for the field being edited, by how much.
    std::weak_ptr<UIScrollView> scrollView_;
    CGFloat insetAdded_ = 0, scrolledBy_ = 0;
    std::weak_ptr<UIView> rootView_;
    CGFloat rootMovedBy_ = 0;
    std::weak_ptr<UITextView> textView_;
    CGFloat textViewInset_ = 0;

    bool enable_ = false;
    bool resignOnTouchOutside_ = false;
    bool toolbarUsesTint_ = false;
    bool autoToolbar_ = true;
    std::optional<UIColor> toolbarTint_;
    double distance_ = 10;
};

}  // namespace pf
