/*
 * Keeps a stack of child controllers and shows the top one with a navigation bar. Pushing, popping
 * and replacing the stack share one path: finish the pending transition, change the stack, let
 * stackChanged give the bar its new items, then let transition swap the screens and send the
 * appearance and delegate calls. stackChanged leaves the bar's former views in replacedItemViews_
 * for transition to fade, so it must run first. layoutContent places the bar and the top screen,
 * and the bar calls it when its translucency changes.
 */
#include "platform/ui/UINavigationController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/UIScreen.h"

namespace pf {

UINavigationController::UINavigationController()
    : bar_(std::make_shared<UINavigationBar>()), popGesture_(std::make_shared<UIScreenEdgePanGestureRecognizer>()) {
    // Through this pointer the bar's back button pops the stack and setTranslucent asks for a new
    // layout.
    bar_->setOwner(this);
}

UINavigationController::UINavigationController(std::shared_ptr<UIViewController> root) : UINavigationController() {
    // A root that already has a parent is not taken over; the stack then stays empty.
    if (!root || root->parentPointer()) return;
    addChildViewController(root);
    stack_.push_back(root);
    root->didMoveToParentViewController(this);
    stackChanged();
}

void UINavigationController::loadView() {
    auto container = std::make_shared<UIView>(UIScreen::mainScreen()->bounds());
    transitionView_ = std::make_shared<UIView>(container->bounds());
    transitionView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    container->addSubview(transitionView_);
    // Added after the transition view, so the bar lies above the screens that slide in it.
    container->addSubview(bar_);
    container->addGestureRecognizer(popGesture_);
    setView(container);
    // Comes after setView, since installTop does nothing until the view is loaded. A stack filled
    // before that gets its top screen here.
    installTop();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
    if (auto p = presentedViewController()) return p;
    return topViewController();
}

void UINavigationController::stackChanged() {
    // Must be read before setItems, which rebuilds the bar and forgets these views.
    replacedItemViews_ = bar_->itemViews();
    std::vector<std::shared_ptr<UINavigationItem>> items;
    for (auto& vc : stack_) items.push_back(vc->navigationItem());
    bar_->setItems(std::move(items));
    // The walk goes up through all parents but tells only the nearest tab bar controller.
    for (UIViewController* p = parentPointer(); p; p = p->parentPointer())
        if (auto* tabs = dynamic_cast<TabBarControllerBase*>(p)) {
            tabs->childStackDidChange();
            break;
        }
}

void UINavigationController::installTop(const UIView* keep) {
    if (!isViewLoaded()) return;
    showChildView(*transitionView_, topViewController(), keep);
    layoutContent();
}

void UINavigationController::layoutContent() {
    if (!isViewLoaded()) return;
    CGRect b = view()->bounds();
    transitionView_->setFrame(b);
    bar_->setFrame(CGRectMake(0, kStatusBarHeight, b.size.width, kNavigationBarHeight));
    bar_->setHidden(barHidden_);
    auto top = topViewController();
    if (!top || !top->isViewLoaded()) return;
    UIRectEdge edges = top->edgesForExtendedLayout();
    CGFloat y = 0;
    bool underBar = (edges & UIRectEdgeTop) && (bar_->isTranslucent() || top->extendedLayoutIncludesOpaqueBars());
    // A hidden bar leaves y at 0 whatever the screen's edges say, so the screen then starts at the
    // very top.
    if (!barHidden_ && !underBar) y = kStatusBarHeight + kNavigationBarHeight;
    CGFloat bottom = b.size.height;
    // A screen that does not extend to the bottom ends above the nearest tab bar. If the height is
    // 568, the overlap 49 and y 64, the screen gets 568 - 49 - 64 = 455.
    if (!(edges & UIRectEdgeBottom)) {
        for (UIViewController* p = parentPointer(); p; p = p->parentPointer())
            if (auto* tabs = dynamic_cast<TabBarControllerBase*>(p)) {
                bottom -= tabs->tabBarOverlap();
                break;
            }
    }
    top->view()->setFrame(CGRectMake(0, y, b.size.width, bottom - y));
}

namespace {

// How far the screen under a sliding one moves aside, as a part of the
// width, and how dark it grows.
constexpr CGFloat kCoveredShift = 0.3;
constexpr CGFloat kCoveredDimming = 0.1;

}  // namespace

// Expects the stack to hold its new contents already, since the new top is read from it. from is
// the former top, leaving lists the controllers to detach at the end, and back says that the new
// top is uncovered rather than slid over the old one.
void UINavigationController::transition(const std::shared_ptr<UIViewController>& from, bool animated,
                                        std::vector<std::shared_ptr<UIViewController>> leaving, bool back) {
    auto to = topViewController();
    // Emptying the member here keeps the controller from holding the old bar views after this
    // transition, also on the early return.
    auto oldItems = std::exchange(replacedItemViews_, {});
    // Off screen there is nothing to animate: the leaving controllers are detached at once, and
    // neither appearance nor delegate calls are made here.
    if (!isVisible() || !isViewLoaded()) {
        for (auto& l : leaving) l->removeFromParentViewController();
        installTop();
        return;
    }
    auto self = this->self<UINavigationController>();
    auto d = delegate_.lock();
    // Asking for the view has it loaded before the delegate hears of the screen.
    if (to) to->view();
    if (d && to) d->navigationControllerWillShowViewController(*this, *to, animated);
    bool changed = from != to;
    bool slides = animated && changed && to;
    // The screen the top covers or uncovers stays beside it while it slides.
    std::shared_ptr<UIView> beside;
    // Only a view that is in the transition view right now can slide; otherwise the new screen
    // slides alone.
    if (slides && from && from->isViewLoaded() && from->view()->superviewPointer() == transitionView_.get())
        beside = from->view();
    if (changed && from) from->beginAppearanceTransition(false, animated);
    // A field on the screen that goes stops being edited at once.
    if (beside) beside->endEditing(true);
    installTop(beside.get());
    if (changed && to) to->beginAppearanceTransition(true, animated);
    std::function<void()> slide;
    std::shared_ptr<UIView> dimming;
    std::vector<std::pair<std::shared_ptr<UIView>, CGFloat>> faded;  // the bar's old views, and their alpha
    if (slides) {
        auto v = to->view();
        // installTop has just laid the screen out, so this is its final frame; the starting
        // position is worked out from it.
        CGRect end = v->frame();
        CGFloat width = view()->bounds().size.width, aside = std::round(width * kCoveredShift);
        std::vector<std::pair<std::shared_ptr<UIView>, CGFloat>> fadeIn, fadeOut;
        auto newItems = bar_->itemViews();
        for (auto& item : newItems) fadeIn.emplace_back(item, item->alpha());
        // A view that the new top item also uses, or that already sits in some view, is left out
        // of the fade.
        for (auto& item : oldItems)
            if (std::find(newItems.begin(), newItems.end(), item) == newItems.end() && !item->superviewPointer())
                fadeOut.emplace_back(item, item->alpha());
        // At a width of 320, aside is 96. On a push the new screen goes from 320 to 0 and the old
        // one from 0 to -96; on a pop the new one goes from -96 to 0 and the old one leaves to
        // 320.
        CGRect besideEnd = beside ? CGRectOffset(beside->frame(), back ? width : -aside, 0) : CGRectZero;
        // These are starting positions and must take effect at once; only the changes in slide are
        // meant to be animated.
        UIView::performWithoutAnimation([&] {
            v->setFrame(CGRectOffset(end, back ? -aside : width, 0));
            if (beside) {
                dimming = std::make_shared<UIView>(transitionView_->bounds());
                dimming->setBackgroundColor(UIColor::blackColor());
                dimming->setUserInteractionEnabled(false);
                dimming->setAlpha(back ? kCoveredDimming : 0);
                // The screen beneath dims under the one that slides over it.
                if (back) {
                    // On a pop the leaving screen must be on top, with the dimming between it and
                    // the one uncovered. On a push the new screen is on top and the dimming lies
                    // just under it.
                    transitionView_->bringSubviewToFront(beside);
                    transitionView_->insertSubviewBelowSubview(dimming, beside);
                } else {
                    transitionView_->insertSubviewBelowSubview(dimming, v);
                }
            }
            for (auto& [item, alpha] : fadeIn) item->setAlpha(0);
            // rebuild took these views off the bar, so they go back on it for the length of the
            // fade.
            for (auto& [item, alpha] : fadeOut) bar_->addSubview(item);
        });
        slide = [v, end, beside, besideEnd, dimming, back, fadeIn, fadeOut] {
            v->setFrame(end);
            if (beside) beside->setFrame(besideEnd);
            if (dimming) dimming->setAlpha(back ? 0 : kCoveredDimming);
            for (auto& [item, alpha] : fadeIn) item->setAlpha(alpha);
            for (auto& [item, alpha] : fadeOut) item->setAlpha(0);
        };
        // Moved only now, after slide has copied the list; the completion needs it to clean up.
        faded = std::move(fadeOut);
    }
    runTransition(
        animated,
        [self, from, to, changed, animated, leaving = std::move(leaving), beside, dimming, faded] {
            if (dimming) dimming->removeFromSuperview();
            if (beside && !(to && to->view() == beside)) beside->removeFromSuperview();
            auto shown = self->bar_->itemViews();
            for (auto& [item, alpha] : faded) {
                // The bar may show one of the old views again by now, and such a view stays. The
                // alpha is restored in either case, because an item can bring its view back later.
                if (std::find(shown.begin(), shown.end(), item) == shown.end()) item->removeFromSuperview();
                item->setAlpha(alpha);
            }
            if (changed && from) from->endAppearanceTransition();
            if (changed && to) to->endAppearanceTransition();
            // Detached after their appearance calls have ended, so the leaving controllers are
            // still children while they disappear; the delegate is told last.
            for (auto& l : leaving) l->removeFromParentViewController();
            auto d = self->delegate_.lock();
            if (d && to) d->navigationControllerDidShowViewController(*self, *to, animated);
        },
        slide, changed);
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& vc, bool animated) {
    if (!vc) return;
    // A parent of any kind is enough to refuse the push, not just a place in this stack.
    if (vc->parentPointer() || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) {
        logLine(std::string("UINavigationController: ") + vc->className() + " is already shown; not pushed again");
        return;
    }
    if (dynamic_cast<UINavigationController*>(vc.get())) {
        logLine("UINavigationController: a navigation controller cannot be pushed");
        return;
    }
    // Ends a transition still under way, so that this one starts from a settled stack.
    finishPendingTransition();
    auto from = topViewController();
    addChildViewController(vc);
    stack_.push_back(vc);
    stackChanged();
    transition(from, animated, {}, false);
    // Sent once transition returns, whereas a popped controller hears willMove before its
    // transition starts.
    vc->didMoveToParentViewController(this);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    // The root is never popped: a stack of one gives null and stays as it is.
    if (stack_.size() < 2) return nullptr;
    finishPendingTransition();
    auto from = stack_.back();
    stack_.pop_back();
    from->willMoveToParentViewController(nullptr);
    stackChanged();
    transition(from, animated, {from}, true);
    return from;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& vc, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), vc);
    // A controller that is not on the stack, or is already on top, leaves everything unchanged.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    finishPendingTransition();
    // With Home, List, Detail and Photo stacked, popping to List takes off Detail and Photo. Photo
    // was the visible one, so popped.back() is what slides away.
    std::vector<std::shared_ptr<UIViewController>> popped(it + 1, stack_.end());
    stack_.erase(it + 1, stack_.end());
    for (auto& p : popped) p->willMoveToParentViewController(nullptr);
    stackChanged();
    transition(popped.back(), animated, popped, true);
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    finishPendingTransition();
    auto from = topViewController();
    std::vector<std::shared_ptr<UIViewController>> leaving, arriving;
    // Controllers in both the old and new lists keep their parent and get no move calls; only the
    // differences leave or arrive.
    for (auto& old : stack_)
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            old->willMoveToParentViewController(nullptr);
            leaving.push_back(old);
        }
    for (auto& vc : controllers)
        if (std::find(stack_.begin(), stack_.end(), vc) == stack_.end()) {
            addChildViewController(vc);
            arriving.push_back(vc);
        }
    stack_ = std::move(controllers);
    stackChanged();
    // A top that was already on the stack counts as going back: Home and Detail replaced by Home
    // slides like a pop, while Home and List, with List new, slides like a push.
    bool back = !stack_.empty() && std::find(arriving.begin(), arriving.end(), stack_.back()) == arriving.end();
    transition(from, animated, leaving, back);
    for (auto& vc : arriving) vc->didMoveToParentViewController(this);
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
    // The animation flag is ignored. Before the view is loaded this only records the choice, and
    // loadView applies it.
    barHidden_ = hidden;
    layoutContent();
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::appearanceChildren() const {
    // Only the top screen is reported here; covered controllers are left out.
    if (auto top = topViewController()) return {top};
    return {};
}

void UINavigationController::inspect(Dict& node) const {
    UIViewController::inspect(node);
    Value stack = Value::array();
    // Class names are listed from the root up to the top.
    for (auto& vc : stack_) stack.addObject(vc->className());
    node.set("stack", stack);
    if (barHidden_) node.set("navigationBarHidden", true);
}

}  // namespace pf
