/*
 * Keeps a list of tab controllers as children, shows the selected one's view in the content view
 * and places the tab bar. Both ways of changing tabs, a new list or a new index, set the selection
 * first, then work out whether the bar hides, then show the view and lay it out, because the
 * layout reads the other two. Before the view is loaded only this state changes, and loadView
 * installs whatever is selected by then.
 */
#include "platform/ui/TabBarControllerBase.h"

#include <algorithm>

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"

namespace pf {

TabBarControllerBase::TabBarControllerBase() : tabBar_(std::make_shared<UITabBar>()) { tabBar_->setOwner(this); }

// The outgoing tab's disappearance begins before its view is taken off and ends after, and `old`
// keeps that controller alive once the list is replaced. The selection returns to the first tab,
// whichever was selected before. With an empty list index 0 is out of range, so
// selectedViewController answers null.
void TabBarControllerBase::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool) {
    auto old = selectedViewController();
    bool visible = isVisible() && isViewLoaded();
    if (visible && old) old->beginAppearanceTransition(false, false);
    for (auto& vc : tabs_) {
        if (vc->isViewLoaded()) vc->view()->removeFromSuperview();
        vc->willMoveToParentViewController(nullptr);
        vc->removeFromParentViewController();
    }
    if (visible && old) old->endAppearanceTransition();
    tabs_ = std::move(controllers);
    std::vector<std::shared_ptr<UITabBarItem>> items;
    for (auto& vc : tabs_) {
        addChildViewController(vc);
        vc->didMoveToParentViewController(this);
        items.push_back(vc->tabBarItem());
    }
    tabBar_->setItems(std::move(items));
    selected_ = 0;
    tabBar_->setSelectedItem(tabs_.empty() ? nullptr : tabs_[0]->tabBarItem());
    updateHiddenByPush();
    installSelected();
    auto now = selectedViewController();
    if (visible && now) {
        now->beginAppearanceTransition(true, false);
        now->endAppearanceTransition();
    }
}

std::shared_ptr<UIViewController> TabBarControllerBase::selectedViewController() const {
    return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

void TabBarControllerBase::setSelectedIndex(std::size_t index) {
    if (index >= tabs_.size()) return;
    auto old = selectedViewController();
    // Choosing the current tab again stops here, with no appearance calls and no new layout.
    if (index == selected_) return;
    finishPendingTransition();
    bool visible = isVisible() && isViewLoaded();
    auto now = tabs_[index];
    // Asks for the new view while the old tab is still selected, before either appearance
    // transition begins.
    if (visible) now->view();
    if (visible && old) old->beginAppearanceTransition(false, false);
    selected_ = index;
    tabBar_->setSelectedItem(now->tabBarItem());
    updateHiddenByPush();
    installSelected();
    // The two transitions overlap: the new tab's begins once its view is installed, then the old
    // one's ends, then the new one's.
    if (visible) {
        now->beginAppearanceTransition(true, false);
        if (old) old->endAppearanceTransition();
        now->endAppearanceTransition();
    }
}

void TabBarControllerBase::setSelectedViewController(const std::shared_ptr<UIViewController>& vc) {
    auto it = std::find(tabs_.begin(), tabs_.end(), vc);
    if (it != tabs_.end()) setSelectedIndex(static_cast<std::size_t>(it - tabs_.begin()));
}

bool TabBarControllerBase::userSelectTab(std::size_t index) {
    if (index >= tabs_.size()) return false;
    // Holds this controller through the delegate's calls, which may drop other references to it. A
    // tap on the tab already selected still asks and tells the delegate, though setSelectedIndex
    // then changes nothing.
    auto keep = self<TabBarControllerBase>();
    auto vc = tabs_[index];
    auto d = delegate_.lock();
    if (d && !d->tabBarControllerShouldSelectViewController(*this, *vc)) return false;
    setSelectedIndex(index);
    if (d) d->tabBarControllerDidSelectViewController(*this, *vc);
    return true;
}

void TabBarControllerBase::setTabBarHidden(bool hidden, bool) {
    // Kept apart from hiddenByPush_, so passing false does not bring the bar back while a pushed
    // controller hides it.
    hiddenByCall_ = hidden;
    layoutContent();
}

CGFloat TabBarControllerBase::tabBarOverlap() const {
    return !isTabBarHidden() && tabBar_->isTranslucent() ? kTabBarHeight : 0;
}

void TabBarControllerBase::updateHiddenByPush() {
    bool hide = false;
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(selectedViewController())) {
        const auto& stack = nav->viewControllers();
        // Skips the root, which was not pushed: for a stack of root, A, B only A and B count, and
        // either is enough even when it is not on top. An empty stack starts at begin(), since one
        // step further would pass the end.
        hide = std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                           [](const auto& vc) { return vc->hidesBottomBarWhenPushed(); });
    }
    hiddenByPush_ = hide;
}

void TabBarControllerBase::childStackDidChange() {
    bool before = isTabBarHidden();
    updateHiddenByPush();
    if (before != isTabBarHidden()) layoutContent();
}

void TabBarControllerBase::loadView() {
    auto container = std::make_shared<UIView>(UIScreen::mainScreen()->bounds());
    content_ = std::make_shared<UITransitionView>(container->bounds());
    // The content goes in first so the bar lies above it, and setView comes before
    // installSelected, which does nothing until the view is loaded.
    container->addSubview(content_);
    container->addSubview(tabBar_);
    setView(container);
    installSelected();
}

void TabBarControllerBase::installSelected() {
    if (!isViewLoaded()) return;
    showChildView(*content_, selectedViewController());
    layoutContent();
}

void TabBarControllerBase::layoutContent() {
    if (!isViewLoaded()) return;
    CGRect b = view()->bounds();
    bool hidden = isTabBarHidden();
    // In a view 500 high a hidden bar starts at 500, just under the bottom edge, and a shown one
    // at 500 less kTabBarHeight.
    tabBar_->setFrame(
        CGRectMake(0, hidden ? b.size.height : b.size.height - kTabBarHeight, b.size.width, kTabBarHeight));
    tabBar_->setHidden(hidden);
    // Only a bar that is both shown and opaque shortens the content; under a translucent one it
    // keeps the full height.
    CGFloat h = b.size.height - (!hidden && !tabBar_->isTranslucent() ? kTabBarHeight : 0);
    content_->setFrame(CGRectMake(0, 0, b.size.width, h));
    if (auto sel = selectedViewController(); sel && sel->isViewLoaded()) {
        sel->view()->setFrame(content_->bounds());
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(sel)) nav->layoutContent();
    }
}

std::vector<std::shared_ptr<UIViewController>> TabBarControllerBase::appearanceChildren() const {
    if (auto sel = selectedViewController()) return {sel};
    return {};
}

void TabBarControllerBase::inspect(Dict& node) const {
    UIViewController::inspect(node);
    node.set("selectedIndex", static_cast<std::int64_t>(selected_));
    if (isTabBarHidden()) node.set("tabBarHidden", true);
    Value titles = Value::array();
    for (auto& vc : tabs_) titles.addObject(vc->tabBarItem()->title());
    node.set("tabs", titles);
}

}  // namespace pf
