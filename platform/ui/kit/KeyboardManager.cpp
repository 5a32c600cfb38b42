#include "platform/ui/kit/KeyboardManager.h"

#include <algorithm>

#include "platform/foundation/SharedState.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace pf {

namespace {
constexpr double kDuration = 0.25;  // the keyboard's own

CGRect inWindow(const UIView& v) { return v.convertRectToView(v.bounds(), nullptr); }

// The nearest scroll view holding the input (a text view is one itself).
std::shared_ptr<UIScrollView> scrollViewAround(const UIView& input) {
    for (UIView* v = input.superviewPointer(); v; v = v->superviewPointer())
        if (auto* s = dynamic_cast<UIScrollView*>(v)) return s->self<UIScrollView>();
    return nullptr;
}

// The controller on top of the input's window (the last one presented) and,
// inside navigation and tab bar controllers, the screen they show: its view
// moves under the bars, which stay. Nothing when the window has no
// controller.
std::shared_ptr<UIViewController> topScreen(const UIView& input) {
    auto window = input.window();
    auto top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    for (;;) {
        std::shared_ptr<UIViewController> shown;
        if (auto* nav = dynamic_cast<UINavigationController*>(top.get())) shown = nav->topViewController();
        else if (auto* tabs = dynamic_cast<TabBarControllerBase*>(top.get())) shown = tabs->selectedViewController();
        if (!shown || !shown->isViewLoaded() || !input.isDescendantOfView(shown->view().get())) return top;
        top = shown;
    }
}

// The top of the part of the window where the screen's content shows: under
// its navigation bar when one shows.
CGFloat contentTop(const UIViewController& screen) {
    auto nav = screen.navigationController();
    if (!nav || nav->isNavigationBarHidden() || !nav->navigationBar()->window()) return 0;
    return std::max<CGFloat>(0, CGRectGetMaxY(inWindow(*nav->navigationBar())));
}

void moveBy(const std::shared_ptr<UIView>& view, CGFloat dy) {
    if (dy == 0) return;
    UIView::animateWithDuration(kDuration, [view, dy] {
        CGRect f = view->frame();
        f.origin.y += dy;
        view->setFrame(f);
    });
}
}  // namespace

KeyboardManager& KeyboardManager::sharedManager() {
    static KeyboardManager* manager = [] {
        auto* made = new KeyboardManager;
        SharedState::registerReset([made] { made->reset(); });
        return made;
    }();
    return *manager;
}

void KeyboardManager::putBackScrollView() {
    auto scroll = std::exchange(scrollView_, {}).lock();
    CGFloat inset = std::exchange(insetAdded_, 0), scrolled = std::exchange(scrolledBy_, 0);
    if (!scroll) return;
    UIView::animateWithDuration(kDuration, [scroll, inset, scrolled] {
        CGPoint o = scroll->contentOffset();
        o.y = std::max(o.y - scrolled, scroll->minimumContentOffset().y);
        scroll->setContentOffset(o);
        UIEdgeInsets in = scroll->contentInset();
        in.bottom -= inset;
        scroll->setContentInset(in);
    });
}

void KeyboardManager::putBackRootView() {
    auto root = std::exchange(rootView_, {}).lock();
    CGFloat moved = std::exchange(rootMovedBy_, 0);
    if (root) moveBy(root, moved);
}

void KeyboardManager::putBackTextView() {
    auto textView = std::exchange(textView_, {}).lock();
    CGFloat inset = std::exchange(textViewInset_, 0);
    if (!textView) return;
    UIEdgeInsets in = textView->contentInset();
    in.bottom -= inset;
    textView->setContentInset(in);
}

void KeyboardManager::keyboardDidShow(const UIView& input, const CGRect& keyboard) {
    if (!enable_ || !input.window()) return;
    putBackTextView();
    bringIntoSight(input, keyboard.origin.y);
    // A text view the keyboard still covers in part (one taller than the
    // room above the keyboard) scrolls within the rest: the covered part is
    // its bottom inset, and the caret's line goes above it.
    auto* textView = dynamic_cast<const UITextView*>(&input);
    if (!textView) return;
    CGFloat covered = CGRectGetMaxY(inWindow(input)) + distance_ - keyboard.origin.y;
    if (covered <= 0) return;
    auto view =
        std::const_pointer_cast<UITextView>(std::static_pointer_cast<const UITextView>(input.shared_from_this()));
    UIEdgeInsets in = view->contentInset();
    in.bottom += covered;
    view->setContentInset(in);
    textView_ = view;
    textViewInset_ = covered;
    view->scrollRangeToVisible(view->selectedRange());
}

void KeyboardManager::bringIntoSight(const UIView& input, CGFloat top) {
    auto scroll = scrollViewAround(input);
    auto screen = scroll ? nullptr : topScreen(input);
    auto root = screen ? screen->view() : nullptr;
    // Moving to another field: what was done for the last one and does not
    // serve this one goes back first.
    if (scroll != scrollView_.lock()) putBackScrollView();
    if (root != rootView_.lock()) putBackRootView();

    // A field the keyboard covers goes up until it stands the distance above
    // the keyboard's top; one in sight stays where it is.
    CGRect field = inWindow(input);
    const CGFloat overlap = CGRectGetMaxY(field) + distance_ - top;
    if (scroll) {
        // The part of the scroll view the keyboard covers is its inset, in
        // sight or not the field: all its content can come above the
        // keyboard, its last row included.
        CGFloat hidden = std::max<CGFloat>(0, CGRectGetMaxY(inWindow(*scroll)) - top);
        UIEdgeInsets in = scroll->contentInset();
        CGFloat before = in.bottom - insetAdded_;
        in.bottom = std::max(before, hidden);
        insetAdded_ = in.bottom - before;
        scrollView_ = scroll;
        scroll->setContentInset(in);
        if (CGRectGetMaxY(field) <= top) return;
        // The field's top stays in the scroll view's sight.
        CGFloat room = field.origin.y - std::max<CGFloat>(0, inWindow(*scroll).origin.y);
        CGPoint o = scroll->contentOffset();
        CGFloat by = std::min({overlap, room, scroll->maximumContentOffset().y - o.y});
        if (by <= 0) return;
        o.y += by;
        scrolledBy_ += by;
        UIView::animateWithDuration(kDuration, [scroll, o] { scroll->setContentOffset(o); });
    } else if (root) {
        // Where the field stands with the view at rest tells the whole move:
        // never more than keeps the field's top in sight under the bar,
        // never down.
        const CGFloat restBottom = CGRectGetMaxY(field) + rootMovedBy_;
        CGFloat needed = restBottom > top ? overlap + rootMovedBy_ : 0;
        needed =
            std::clamp<CGFloat>(needed, 0, std::max<CGFloat>(0, field.origin.y + rootMovedBy_ - contentTop(*screen)));
        moveBy(root, rootMovedBy_ - needed);
        rootView_ = root;
        rootMovedBy_ = needed;
    }
}

void KeyboardManager::keyboardDidHide() {
    putBackTextView();
    putBackScrollView();
    putBackRootView();
}

}  // namespace pf
