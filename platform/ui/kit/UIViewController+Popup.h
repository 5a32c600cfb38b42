// The pop-up presenter of a published category package: a controller shown
// as a pop-up at the top of another's view, over a dimming view (or a
// blurred one, a lighter frosted veil, when the host asks for it), with or
// without animation and a completion block; the pop-up shown; its
// dismissal with a completion block. The host keeps its pop-up (as the
// property "popupViewController") until it is dismissed. While the keyboard
// shows, the pop-up stands whole above it (never past the top of the
// host's view), and goes back when it hides. Escape closes it
// (KeyScope): by its opener where it has one, else by its dismissal.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIViewController.h"

namespace pf {

class UIControl;

class UIViewController_Popup {
public:
    UIViewController_Popup() = delete;

    static void presentPopupViewController(const std::shared_ptr<UIViewController>& host,
                                           const std::shared_ptr<UIViewController>& popup, bool animated,
                                           std::function<void()> completion = {});
    // The control that opened the host's pop-up shown (a drop-down's
    // button): in reach of the keys with it while it shows, and pressed by
    // Escape, to close it as it opened it.
    static void setOpener(const UIViewController& host, const std::shared_ptr<UIControl>& opener);
    // The host's later pop-ups are shown over a blurred background
    // ("popupBlur") instead of the dimming one ("popupDimming").
    static void setBlurredBackground(UIViewController& host, bool blurred);
    static bool blurredBackground(const UIViewController& host);
    // The pop-up shown over the host, or null.
    static std::shared_ptr<UIViewController> popupViewController(const UIViewController& host);
    static void dismissPopupViewControllerAnimated(const std::shared_ptr<UIViewController>& host, bool animated,
                                                   std::function<void()> completion = {});
};

}  // namespace pf
