/*
 * Stands in for the system keyboard: it keeps whether and where the keyboard shows, puts an
 * input's own input view in its place, and tells observers and KeyboardManager. inputDidBegin
 * stores the new state before it posts, and inputDidEnd takes it back unless a Handover is alive.
 * The single KeyboardState has no lock, so calls belong on one thread.
 */
#include "platform/ui/UIKeyboard.h"

#include <utility>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/SharedState.h"
#include "platform/ui/NSValue.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/kit/KeyboardManager.h"

namespace pf {

namespace {
struct KeyboardState {
    bool visible = false;
    CGRect frame;
    // A count and not a flag, so that handovers can nest.
    int handovers = 0;
    // Shows the focused input's own input view where the keyboard is.
    std::shared_ptr<UIWindow> inputWindow;
};
KeyboardState& keyboardState() {
    static KeyboardState* s = [] {
        auto* made = new KeyboardState;
        // Resets the object in place, so the pointer behind keyboardState() stays valid.
        SharedState::registerReset([made] { *made = KeyboardState{}; });
        return made;
    }();
    return *s;
}

std::shared_ptr<UIView> inputViewOf(const UIView& input) {
    if (auto* f = dynamic_cast<const UITextField*>(&input)) return f->inputView();
    if (auto* t = dynamic_cast<const UITextView*>(&input)) return t->inputView();
    return nullptr;
}

void closeInputWindow() {
    // Clears the state before hiding, so code run by the hiding finds no input window. A second
    // call does nothing.
    if (auto w = std::exchange(keyboardState().inputWindow, nullptr)) w->setHidden(true);
}

// The input view stands in a window of its own at the keyboard's frame,
// above the application's windows and below alerts.
void showInputView(const std::shared_ptr<UIView>& inputView, const CGRect& frame) {
    // Comes before the null test: moving to an input without its own view must still remove the
    // previous one's window.
    closeInputWindow();
    if (!inputView) return;
    auto w = std::make_shared<UIWindow>(frame);
    w->setWindowLevel(UIWindowLevelStatusBar - 1);
    // The keyboard's plate under a view that draws no background of its own.
    w->setBackgroundColor(UIColor::rgb255(209, 213, 219));
    CGFloat h = inputView->frame().size.height;
    // The view keeps its height and sits at the bottom. In a frame 304 high, a view of 260 starts
    // at 44, leaving the room above for the accessory or toolbar.
    inputView->setFrame(CGRectMake(0, frame.size.height - h, frame.size.width, h));
    w->addSubview(inputView);
    w->setHidden(false);
    keyboardState().inputWindow = w;
}

CGFloat heightFor(const UIView& input) {
    std::shared_ptr<UIView> inputView = inputViewOf(input), accessory;
    if (auto* f = dynamic_cast<const UITextField*>(&input)) accessory = f->inputAccessoryView();
    if (auto* t = dynamic_cast<const UITextView*>(&input)) accessory = t->inputAccessoryView();
    // An input view 200 high gives 244 with the automatic toolbar, or 250 with an accessory of 50;
    // the accessory replaces the toolbar.
    CGFloat h = inputView ? inputView->frame().size.height : kKeyboardHeight;
    if (accessory) h += accessory->frame().size.height;
    else if (KeyboardManager::sharedManager().isEnabled() && KeyboardManager::sharedManager().enableAutoToolbar())
        h += 44;
    return h;
}

// Posts all four in a row, without waiting out the 0.25 it announces.
void postKeyboardNotices(const char* will, const char* did, const CGRect& from, const CGRect& to) {
    Value info = Value::dict({{UIKeyboardFrameBeginUserInfoKey, NSValue::valueWithCGRect(from)},
                              {UIKeyboardFrameEndUserInfoKey, NSValue::valueWithCGRect(to)},
                              {UIKeyboardAnimationDurationUserInfoKey, 0.25},
                              {UIKeyboardAnimationCurveUserInfoKey, 7}});
    auto& nc = NSNotificationCenter::defaultCenter();
    nc.postNotificationName(UIKeyboardWillChangeFrameNotification, {}, info);
    nc.postNotificationName(will, {}, info);
    nc.postNotificationName(UIKeyboardDidChangeFrameNotification, {}, info);
    nc.postNotificationName(did, {}, info);
}
}  // namespace

bool UIKeyboard::isVisible() { return keyboardState().visible; }
CGRect UIKeyboard::frame() { return keyboardState().visible ? keyboardState().frame : CGRectZero; }
std::optional<CGRect> UIKeyboard::inputViewFrame() {
    const auto& w = keyboardState().inputWindow;
    if (!keyboardState().visible || !w || w->subviews().empty()) return std::nullopt;
    // The view's frame is relative to its window, so the window's origin is added.
    CGRect f = w->subviews().front()->frame();
    return CGRectOffset(f, w->frame().origin.x, w->frame().origin.y);
}

void UIKeyboard::inputDidBegin(const UIView& input) {
    CGRect screen = UIScreen::mainScreen()->bounds();
    CGFloat h = heightFor(input);
    CGRect to = CGRectMake(0, screen.size.height - h, screen.size.width, h);
    // Moving between inputs starts from the old frame. Otherwise the keyboard rises from below the
    // screen: at 568 high and h 304, from y 568 to y 264.
    CGRect from =
        keyboardState().visible ? keyboardState().frame : CGRectMake(0, screen.size.height, screen.size.width, h);
    keyboardState().visible = true;
    keyboardState().frame = to;
    showInputView(inputViewOf(input), to);
    postKeyboardNotices(UIKeyboardWillShowNotification, UIKeyboardDidShowNotification, from, to);
    KeyboardManager::sharedManager().keyboardDidShow(input, to);
}

void UIKeyboard::inputDidEnd() {
    if (keyboardState().handovers > 0 || !keyboardState().visible) return;
    CGRect from = keyboardState().frame;
    // Slides down by its own height, which puts its top at the screen's bottom edge.
    CGRect to = CGRectOffset(from, 0, from.size.height);
    keyboardState().visible = false;
    closeInputWindow();
    postKeyboardNotices(UIKeyboardWillHideNotification, UIKeyboardDidHideNotification, from, to);
    KeyboardManager::sharedManager().keyboardDidHide();
}

// While one is alive, inputDidEnd returns early, so focus can pass between inputs without hide
// notices. Its end lowers the count but does not close the keyboard.
UIKeyboard::Handover::Handover() { ++keyboardState().handovers; }
UIKeyboard::Handover::~Handover() { --keyboardState().handovers; }


}  // namespace pf
