/*
 * Tracks living windows in a list of raw pointers, joined in the constructor and left in the
 * destructor, beside one key window pointer; neither owns a window. The display pass takes the
 * visible windows from that list, lowest level first, and lays out and displays each in turn.
 * Un-hiding a window queues a pass on the main run loop, where one pending pass serves every
 * request made before it runs. The root controller hears of appearing and disappearing when a
 * window's visibility changes, or when the root is swapped while the window shows.
 */
#include "platform/ui/UIWindow.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"

namespace pf {

namespace {
// Never destroyed: windows held by other statics unregister during exit.
std::vector<UIWindow*>& registry() {
    static auto* windows = new std::vector<UIWindow*>;
    return *windows;
}
UIWindow*& keyWindowPointer() {
    static UIWindow* key = nullptr;
    return key;
}
// Alive while a display pass is queued on the run loop; a reset of the loop
// drops the task and with it the token.
std::weak_ptr<int>& pendingPass() {
    // A weak token is enough: the queued task holds the only lasting strong reference, so an
    // expired token means that no pass is waiting.
    static std::weak_ptr<int> token;
    return token;
}
}  // namespace

UIWindow::UIWindow(const CGRect& frame) : UIView(frame) {
    // A window starts hidden, so that the first setHidden(false) counts as a change and gives the
    // root its appearance calls.
    UIView::setHidden(true);
    registry().push_back(this);
}

UIWindow::~UIWindow() {
    std::erase(registry(), this);
    if (keyWindowPointer() == this) keyWindowPointer() = nullptr;
}

void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller) {
    if (controller == root_) return;
    bool visible = !isHidden();
    auto old = root_;
    if (old) {
        // A hidden window sends no appearance calls here; setHidden sends them to the new root
        // once the window shows.
        if (visible) old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (visible) old->endAppearanceTransition();
    }
    root_ = controller;
    if (!controller) return;
    auto v = controller->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Index 0 puts the root's view beneath any subviews the window already has.
    insertSubviewAtIndex(v, 0);
    if (visible) {
        controller->beginAppearanceTransition(true, false);
        controller->endAppearanceTransition();
    }
}

void UIWindow::setHidden(bool hidden) {
    // Without this return, showing a visible window again would send the root a second appearance.
    if (hidden == isHidden()) return;
    UIView::setHidden(hidden);
    if (root_) {
        root_->beginAppearanceTransition(!hidden, false);
        root_->endAppearanceTransition();
    }
    if (!hidden) scheduleDisplayPass();
}

void UIWindow::appear(double duration, const std::function<void()>& along) { appearAfter(0, duration, along); }

void UIWindow::appearAfterScreenChange(double duration) {
    appearAfter(UIApplication::sharedApplication()->ignoredTimeLeft(), duration, {});
}

void UIWindow::appearAfter(double delay, double duration, const std::function<void()>& along) {
    ++comings_;
    bool shown = !isHidden();
    if (!shown) {
        // Alpha drops to 0 outside any animation, so the fade has a start to rise from. A window
        // still fading out is not hidden yet, skips this and simply animates back to 1.
        performWithoutAnimation([this] { setAlpha(0); });
        setHidden(false);
    }
    animateScreenChange(
        duration,
        [this, along] {
            setAlpha(1);
            if (along) along();
        },
        {}, delay);
}

void UIWindow::leave(double duration, const std::function<void()>& along, std::function<void()> completion) {
    auto keep = self<UIWindow>();
    // The count is taken now and compared at the end. If leave sees 1 and the window appears again
    // during the fade, comings_ is 2 by then, and the window stays shown; the completion runs
    // either way.
    std::uint64_t coming = comings_;
    animateScreenChange(
        duration,
        [this, along] {
            setAlpha(0);
            if (along) along();
        },
        [keep, coming, completion = std::move(completion)](bool) {
            if (keep->comings_ == coming) {
                keep->setHidden(true);
                // Alpha returns to 1 once the window is hidden, so that a later plain
                // setHidden(false) shows it opaque.
                performWithoutAnimation([&] { keep->setAlpha(1); });
            }
            if (completion) completion();
        });
}

void UIWindow::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

void UIWindow::makeKeyWindow() { keyWindowPointer() = this; }

void UIWindow::clearKeyWindow() { keyWindowPointer() = nullptr; }

bool UIWindow::isKeyWindow() const { return keyWindowPointer() == this; }

std::shared_ptr<UIWindow> UIWindow::keyWindow() {
    UIWindow* w = keyWindowPointer();
    return w ? w->self<UIWindow>() : nullptr;
}

std::vector<std::shared_ptr<UIWindow>> UIWindow::allWindows() {
    std::vector<std::shared_ptr<UIWindow>> out;
    for (UIWindow* w : registry()) {
        // Locking skips a window that no shared_ptr holds, such as one whose destructor is
        // running.
        auto weak = w->weak_from_this();
        if (auto s = weak.lock()) out.push_back(std::static_pointer_cast<UIWindow>(s));
    }
    return out;
}

std::vector<std::shared_ptr<UIWindow>> UIWindow::visibleWindows() {
    auto all = allWindows();
    std::erase_if(all, [](const auto& w) { return w->isHidden(); });
    // The sort must be stable to keep the order of making within one level: windows A, B, C at
    // levels 0, 2000, 0 come out as A, C, B.
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->level_ < b->level_; });
    return all;
}

void UIWindow::scheduleDisplayPass() {
    if (!pendingPass().expired()) return;
    auto token = std::make_shared<int>(0);
    pendingPass() = token;
    RunLoop::main().post([token] {
        // The token is cleared before the pass because this task still holds it; otherwise a view
        // asking for layout during the pass would find a pass pending and its request would be
        // lost.
        pendingPass().reset();
        runDisplayPass();
    });
}

void UIWindow::runDisplayPass() {
    for (auto& w : visibleWindows()) {
        w->layoutIfNeeded();
        w->displayIfNeeded();
    }
    // A picker that came stands in for the keyboard.
    KeyScope::follow();
    Inspector::noteControlsWithoutName();
}

void UIWindow::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("windowLevel", level_);
    if (isKeyWindow()) node.set("key", true);
}

}  // namespace pf
