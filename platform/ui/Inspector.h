// What a person can see, for tests and the simulator.
//
// snapshot() is the screen as a value tree:
//   {"screen":   {"width", "height", "scale"},
//    "windows":  [view node, ...]   visible windows, lowest level first,
//    "keyboard": {"visible", "frame", "inputView" (the frame of an input
//                view in place of the keys)},
//    "hud":      {"visible", "kind", "status", "progress", "maskType",
//                "shimmering"},
//    "alerts":   [record, ...]      alerts and sheets on screen, front last,
//    "controllers": controller node of the key window's root}
// A view node has "id", "class", "frame" ([x, y, w, h] in window
// coordinates) and what the view's class adds (see UIView::inspect: hidden,
// alpha, colours, corner radius, border, clipping, text, font, image,
// title, state, a table's visible rows, ...), and "children" in drawing
// order; a hidden view's children are left out. A controller node has
// "class", "title", "view", "appearance", what the container adds (a
// navigation "stack", tabs' "selectedIndex"), "children" and "presented".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace pf {

class UIView;
class UIButton;
class UIViewController;
class UINavigationController;
class AlertPopup;

class Inspector {
public:
    static Value snapshot();
    static Value describeView(const UIView& view);
    static Value describeController(const UIViewController& controller);

    // A view in a visible window by its identifier.
    static std::shared_ptr<UIView> viewWithIdentifier(std::string_view identifier);
    // The views a person can see (in a visible window, not hidden or
    // transparent, not clipped away), topmost window first, front to back.
    static std::vector<std::shared_ptr<UIView>> visibleViews();
    template <class T>
    static std::vector<std::shared_ptr<T>> visibleViewsOfClass() {
        std::vector<std::shared_ptr<T>> out;
        for (auto& v : visibleViews())
            if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
        return out;
    }
    // The frontmost visible view that draws the text (a label, a field's
    // text or placeholder, a text view), else a button whose title it is.
    static std::shared_ptr<UIView> viewWithText(std::string_view text);
    static std::shared_ptr<UIButton> buttonWithTitle(std::string_view title);
    // Every text a person can read, back to front.
    static std::vector<std::string> visibleTexts();
    static bool isOnScreen(const UIView& view);
    // The name a screen reader speaks for a control: its accessibility
    // label, else its title, else the texts shown inside it. Never a
    // picture's name: a control that shows only a picture is named where
    // it is made (setAccessibilityLabel).
    static std::string spokenName(const UIView& control);
    // The buttons and switches a person can see and press (taking touches,
    // with an action or a gesture: an arrow that takes no touches is a
    // picture) that a screen reader would speak no name for, or the file
    // name of a picture for, each described with its screen and place.
    static std::vector<std::string> controlsWithoutName();
    // While noting is on (the screen tests turn it on), every display pass
    // notes what controlsWithoutName() lists, each control once, until the
    // notes are taken: a control unnamed on any screen a test passed
    // through is named, not only those on the last.
    static void setNotesControlsWithoutName(bool on);
    static std::vector<std::string> takeControlsWithoutName();
    static void noteControlsWithoutName();  // by the display pass

    // The controller whose screen shows: from the key window's root through
    // presented controllers, navigation tops and selected tabs.
    static std::shared_ptr<UIViewController> topViewController();
    // The navigation controller that shows the top controller, if any.
    static std::shared_ptr<UINavigationController> topNavigationController();
    // The screen a person sees, as a name that changes whenever a window or
    // a screen comes or goes (a screen change, UIView::animateScreenChange,
    // or a top controller that changed without one): two taps with the same
    // scene were aimed at the same screen. The overlay and the keyboard are
    // not part of it.
    static std::string scene();

    static const Array& alertLog();
    static std::shared_ptr<AlertPopup> visibleAlert();
    static ProgressHUDState hud();
};

}  // namespace pf
