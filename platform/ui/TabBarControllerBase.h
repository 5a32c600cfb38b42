// What the platform's tab bar controller and the tab bar controller with
// custom item images share: the tab controllers, the selected one shown in
// the content view, the tab bar at the bottom (its buttons built from the
// controllers' tab bar items), the delegate, and hiding the bar.
//
// View tree, as on the phone: a content view of class UITransitionView
// holding the selected controller's view, and the UITabBar.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UITabBar.h"
#include "platform/ui/UIViewController.h"

namespace pf {

class TabBarControllerBase;

class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    virtual bool tabBarControllerShouldSelectViewController(TabBarControllerBase& tabs, UIViewController& vc) {
        return true;
    }
    virtual void tabBarControllerDidSelectViewController(TabBarControllerBase& tabs, UIViewController& vc) {}
};

class UITransitionView : public UIView {
    PF_CLASS(UITransitionView, UIView)
public:
    using UIView::UIView;
};

class TabBarControllerBase : public UIViewController {
    PF_CLASS(TabBarControllerBase, UIViewController)
public:
    TabBarControllerBase();

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated = false);
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<UIViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<UIViewController>& vc);
    const std::shared_ptr<UITabBar>& tabBar() const { return tabBar_; }

    std::weak_ptr<UITabBarControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UITabBarControllerDelegate> d) { delegate_ = std::move(d); }

    // The bar moves below the screen and hides; the content takes the room.
    // It is hidden while told so, and while the selected tab's stack holds a
    // controller pushed with hidesBottomBarWhenPushed.
    bool isTabBarHidden() const { return hiddenByCall_ || hiddenByPush_; }
    void setTabBarHidden(bool hidden, bool animated = false);
    // How much of the content the bar covers: its height while it shows
    // and is translucent (content under an opaque bar is already shorter).
    CGFloat tabBarOverlap() const;

    // A tab's navigation stack changed.
    void childStackDidChange();

    void loadView() override;
    std::vector<std::shared_ptr<UIViewController>> appearanceChildren() const override;
    void layoutContent();

protected:
    void inspect(Dict& node) const override;

private:
    friend class UITabBarButton;
    // A person's tap on a tab: asks the delegate, selects, tells it.
    bool userSelectTab(std::size_t index);

    void installSelected();
    void updateHiddenByPush();

    std::vector<std::shared_ptr<UIViewController>> tabs_;
    std::size_t selected_ = 0;
    std::shared_ptr<UITabBar> tabBar_;
    std::shared_ptr<UITransitionView> content_;
    std::weak_ptr<UITabBarControllerDelegate> delegate_;
    bool hiddenByCall_ = false, hiddenByPush_ = false;
};

}  // namespace pf
