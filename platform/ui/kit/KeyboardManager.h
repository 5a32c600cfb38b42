// The keyboard-avoidance manager's settings. What it does here: while it is
// enabled and a field is being edited, a tap outside any text input and
// outside any control (buttons keep their taps) ends the editing when
// shouldResignOnTouchOutside is on; with the automatic toolbar on, the
// keyboard carries its 44-point toolbar. It does not move views: the screen
// is not covered by a real keyboard here.
#pragma once

#include <optional>

#include "platform/ui/UIColor.h"

namespace pf {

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

private:
    // The manager's reset (SharedState).
    void reset() { *this = KeyboardManager(); }

    bool enable_ = false;
    bool resignOnTouchOutside_ = false;
    bool toolbarUsesTint_ = false;
    bool autoToolbar_ = true;
    std::optional<UIColor> toolbarTint_;
    double distance_ = 10;
};

}  // namespace pf
