/*
 * Loads a controller's view on first use, links controllers into parent and child trees, and moves
 * screens in and out of a window with paired will/did callbacks. Presentation links sit on the
 * root of a tree, so a nested controller may ask and its root acts. Presenting and dismissing
 * begin the appearance change, put the views in their end state, and hand runTransition a finish
 * function that ends the change. One pending slot serves all controllers, so a new transition
 * completes the last one first. Children and presented controllers are owned; parents and
 * presenters are raw back pointers that must be cleared in step.
 */
#include "platform/ui/UIViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITabBarItem.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/kit/CustomTabBarController.h"

namespace pf {

namespace {
// The animated transition whose finish function has not run yet. Token 0 marks the empty slot, as
// runTransition numbers from 1.
struct Pending {
    std::function<void()> finish;
    std::uint64_t token = 0;
};
Pending& pending() {
    static Pending p;
    return p;
}

// Whether the presenter's view leaves the window under a controller of this style. With the two
// Over styles it stays in place and gets no appearance callbacks. Dismissal reads the style again,
// so it must not change while the controller is shown.
bool coversPresenter(UIModalPresentationStyle s) {
    return s != UIModalPresentationStyle::OverFullScreen && s != UIModalPresentationStyle::OverCurrentContext;
}
}  // namespace

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() {
    // Children, the view and a presented controller may be held elsewhere and outlive this one, so
    // their raw pointers back to it are cleared here.
    for (auto& c : children_) c->parent_ = nullptr;
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    if (presented_) presented_->presenting_ = nullptr;
    if (presenting_ && presenting_->presented_.get() == this) presenting_->presented_.reset();
}

std::shared_ptr<UIView> UIViewController::view() {
    // loading_ stops recursion: a loadView override that calls view() before setting one gets null
    // instead of entering loadView again.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        // For an override of loadView that sets no view. The flag is cleared before viewDidLoad,
        // which may then use view() freely.
        if (!view_) setView(std::make_shared<UIView>(UIScreen::mainScreen()->bounds()));
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
    // The old view's back pointer is cleared only if it still names this controller, since another
    // one may have taken the view over.
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_) view_->setViewController(this);
}

void UIViewController::loadView() { setView(std::make_shared<UIView>(UIScreen::mainScreen()->bounds())); }

void UIViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem()->setTitle(title_);
    tabBarItem()->setTitle(title_);
}

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = std::make_shared<UINavigationItem>(title_);
    return navigationItem_;
}

std::shared_ptr<UITabBarItem> UIViewController::tabBarItem() {
    // Made on demand with the current title; setTitle later updates the same item. An item given
    // through setTabBarItem keeps its own title until the next setTitle.
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<UITabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item) { tabBarItem_ = std::move(item); }

// ---- containment ----

std::shared_ptr<UIViewController> UIViewController::parentViewController() const {
    return parent_ ? parent_->self<UIViewController>() : nullptr;
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    if (!child || child->parent_ == this || child.get() == this) return;
    // Leaving the old parent first keeps a child in one list at a time. As in UIKit, the call to
    // didMoveToParentViewController with the new parent is left to the container.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void UIViewController::removeFromParentViewController() {
    if (!parent_) return;
    // The parent's list may hold the last reference; without this one the erase could destroy the
    // controller before the lines below use it.
    auto keep = self<UIViewController>();
    std::erase_if(parent_->children_, [this](const auto& c) { return c.get() == this; });
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

// Searches from the parent upwards, so a navigation controller that asks for its own kind gets an
// outer one or null, never itself.
template <class T>
static std::shared_ptr<T> ancestorOfKind(const UIViewController* start) {
    for (UIViewController* p = start->parentPointer(); p; p = p->parentPointer())
        if (auto* t = dynamic_cast<T*>(p)) return t->template self<T>();
    return nullptr;
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    return ancestorOfKind<UINavigationController>(this);
}
std::shared_ptr<UITabBarController> UIViewController::tabBarController() const {
    return ancestorOfKind<UITabBarController>(this);
}
std::shared_ptr<CustomTabBarController> UIViewController::customTabBarController() const {
    return ancestorOfKind<CustomTabBarController>(this);
}

void UIViewController::showChildView(UIView& container, const std::shared_ptr<UIViewController>& child,
                                     const UIView* keep) {
    auto childView = child ? child->view() : nullptr;
    // Walks a copy, because removeFromSuperview changes the container's own list. A child view
    // already in the container is neither removed nor added again.
    for (auto& v : std::vector(container.subviews()))
        if (v != childView && v.get() != keep) v->removeFromSuperview();
    if (childView && childView->superviewPointer() != &container) container.addSubview(childView);
}

UIViewController* UIViewController::rootAncestor() const {
    const UIViewController* c = this;
    while (c->parent_) c = c->parent_;
    return const_cast<UIViewController*>(c);
}

// ---- presentation ----

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    return rootAncestor()->presented_;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    UIViewController* p = rootAncestor()->presenting_;
    return p ? p->self<UIViewController>() : nullptr;
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& vc, bool animated,
                                             std::function<void()> completion) {
    // A presented controller must be the root of its own tree and have no presenter. On a refusal
    // here or below nothing changes and completion is not called.
    if (!vc || vc->presenting_ || vc->parent_ || vc.get() == this) {
        logLine("UIViewController: refused to present a controller that is already shown elsewhere");
        return;
    }
    auto root = rootAncestor()->self<UIViewController>();
    if (root->presented_) {
        logLine(std::string("UIViewController: ") + root->className() + " is already presenting a controller");
        return;
    }
    auto window = root->view_ ? root->view_->window() : nullptr;
    if (!window) {
        logLine(std::string("UIViewController: ") + root->className() + " is not in a window and cannot present");
        return;
    }
    // Must come before the callbacks below. If the presenter were still Appearing, turning it to
    // Disappearing first would let the old finish function mark it Disappeared too early.
    finishPendingTransition();
    root->presented_ = vc;
    vc->presenting_ = root.get();
    bool covers = coversPresenter(vc->modalStyle_);
    auto v = vc->view();
    v->setFrame(window->bounds());
    window->addSubview(v);
    if (covers) root->beginAppearanceTransition(false, animated);
    vc->beginAppearanceTransition(true, animated);
    if (covers) root->view_->removeFromSuperview();
    CGRect end = v->frame();
    // The start position is set without animation, then the movement returns to the end frame. In
    // a 320 by 480 window the view jumps to y = 480 and slides up to y = 0.
    if (animated) UIView::performWithoutAnimation([&] { v->setFrame(CGRectOffset(end, 0, end.size.height)); });
    runTransition(
        animated,
        [root, vc, covers, completion = std::move(completion)] {
            if (covers) root->endAppearanceTransition();
            vc->endAppearanceTransition();
            if (completion) completion();
        },
        [v, end] { v->setFrame(end); });
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    UIViewController* root = rootAncestor();
    std::shared_ptr<UIViewController> target;
    // What the root presents goes first; otherwise the root itself is dismissed. With neither, the
    // call does nothing and completion is not called.
    if (root->presented_) target = root->presented_;
    else if (root->presenting_) target = root->self<UIViewController>();
    else return;
    auto presenter = target->presenting_->self<UIViewController>();
    finishPendingTransition();
    std::vector<std::shared_ptr<UIViewController>> chain;
    // Everything stacked above the target goes with it. If A presents B and B presents C, a
    // dismissal asked of A gives the chain B, C. The vector also keeps them alive while their
    // links are cut below.
    for (auto c = target; c; c = c->presented_) chain.push_back(c);
    auto top = chain.back();
    auto window = target->view_ ? target->view_->window() : nullptr;
    bool covers = coversPresenter(target->modalStyle_);
    // The topmost controller alone gets the disappearance callbacks.
    top->beginAppearanceTransition(false, animated);
    if (covers && window) {
        auto pv = presenter->view();
        pv->setFrame(window->bounds());
        // The presenter's view left the window when it was covered. It returns beneath the
        // departing view, with its frame taken anew from the window.
        window->insertSubviewBelowSubview(pv, target->view_);
        presenter->beginAppearanceTransition(true, animated);
    }
    for (auto& c : chain) {
        if (c->view_) c->view_->removeFromSuperview();
        c->presenting_ = nullptr;
        c->presented_.reset();
    }
    presenter->presented_.reset();
    // The screen it uncovers fades in (what went is gone at once).
    std::shared_ptr<UIView> uncovered = covers && window ? presenter->view() : nullptr;
    // The view's own alpha is kept and restored by the movement, so a view at 0.8 goes from 0 to
    // 0.8 and not to 1.
    double alpha = uncovered ? uncovered->alpha() : 1;
    if (uncovered && animated) UIView::performWithoutAnimation([&] { uncovered->setAlpha(0); });
    runTransition(
        animated,
        [top, presenter, covers, window, completion = std::move(completion)] {
            top->endAppearanceTransition();
            if (covers && window) presenter->endAppearanceTransition();
            if (completion) completion();
        },
        [uncovered, alpha] {
            if (uncovered) uncovered->setAlpha(alpha);
        });
}

// ---- appearance ----

void UIViewController::beginAppearanceTransition(bool appearing, bool animated) {
    auto keep = self<UIViewController>();
    if (appearing) {
        // A repeated request is ignored, so will callbacks are not doubled. A reversal is let
        // through: Appearing may turn to Disappearing, and then viewDidAppear is never sent.
        if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
        view();
        appearance_ = Appearance::Appearing;
        transitionAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
        appearance_ = Appearance::Disappearing;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Taken after the callback, so children added in viewWillAppear count. The list is stored so
    // that the end reaches the same children even if the views have moved since.
    transitionChildren_ = appearanceChildren();
    for (auto& c : transitionChildren_) c->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition() {
    auto keep = self<UIViewController>();
    // Moved out before the callbacks, because a viewDid override may begin a new transition that
    // fills the list again.
    auto kids = std::move(transitionChildren_);
    transitionChildren_.clear();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(transitionAnimated_);
    }
    for (auto& c : kids) c->endAppearanceTransition();
}

// Reads view_ and not view(), so asking does not load a child's view; a child without one is left
// out.
std::vector<std::shared_ptr<UIViewController>> UIViewController::appearanceChildren() const {
    std::vector<std::shared_ptr<UIViewController>> out;
    for (const auto& c : children_)
        if (c->view_ && view_ && c->view_->isDescendantOfView(view_.get())) out.push_back(c);
    return out;
}

void UIViewController::runTransition(bool animated, std::function<void()> finish, const std::function<void()>& movement,
                                     bool changes) {
    finishPendingTransition();
    if (!animated) {
        if (changes) UIView::noteScreenChange();
        if (finish) finish();
        return;
    }
    UIView::animateScreenChange(kTransitionDuration, movement);
    // Each timer remembers its transition's token. If that transition was completed early by a
    // newer one, the tokens differ and the late timer does nothing.
    static std::uint64_t nextToken = 1;
    std::uint64_t token = nextToken++;
    pending() = {std::move(finish), token};
    RunLoop::main().after(kTransitionDuration, [token] {
        if (pending().token == token) finishPendingTransition();
    });
}

void UIViewController::finishPendingTransition() {
    // The slot is emptied before the call, so a finish function that starts another transition
    // neither runs twice nor has its new entry wiped.
    auto finish = std::move(pending().finish);
    pending() = {};
    if (finish) finish();
}

// The finish function is discarded, so controllers in mid-transition get no viewDid callback from
// it and its completion is not called.
void UIViewController::dropPendingTransition() { pending() = {}; }

void UIViewController::inspect(Dict& node) const {
    node.set("class", className());
    if (!title_.empty()) node.set("title", title_);
    if (view_) node.set("view", view_->identifier());
    // Indexed by Appearance, so the names must keep the order of that enum.
    const char* names[] = {"disappeared", "appearing", "appeared", "disappearing"};
    node.set("appearance", names[static_cast<int>(appearance_)]);
}

// Passes on to the view's superview, or to the parent controller while the view is not loaded or
// not placed.
UIResponder* UIViewController::nextResponder() const {
    if (view_ && view_->superviewPointer()) return view_->superviewPointer();
    return parent_;
}

}  // namespace pf
