// View controllers: a view made on first access (loadView, then
// viewDidLoad), the appearance callbacks, the navigation and tab bar items,
// containment and modal presentation.
//
// Appearance: a container tells the controllers it shows that they will
// appear or disappear and, when the transition is over, that they did.
// A transition without animation is over at once; an animated one after
// kTransitionDuration on the main run loop, with its end state (stacks,
// views, frames) in place from the start; the arriving screen slides in
// (pushed: from the right, over the screen it covers, which moves a little
// aside and stays shown until the slide ends; uncovered by a pop: from the
// left, under the popped one sliding out to the right; presented: from the
// bottom; uncovered by a dismissal: fading in) and the
// application ignores touches meanwhile, as the phone does. A new transition first completes one still
// pending. Order of a push from A to B: B viewDidLoad (first
// time), A viewWillDisappear, B viewWillAppear, then A viewDidDisappear,
// B viewDidAppear.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIResponder.h"
#include "platform/ui/UIView.h"

namespace pf {

class UINavigationController;
class UINavigationItem;
class UITabBarController;
class UITabBarItem;
class CustomTabBarController;

inline constexpr double kTransitionDuration = 0.35;

enum class UIModalPresentationStyle {
    FullScreen = 0,
    PageSheet,
    FormSheet,
    CurrentContext,
    Custom,
    OverFullScreen,
    OverCurrentContext
};

using UIInterfaceOrientationMask = unsigned;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortrait = 1 << 1;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskPortraitUpsideDown = 1 << 2;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeRight = 1 << 3;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskLandscapeLeft = 1 << 4;
inline constexpr UIInterfaceOrientationMask UIInterfaceOrientationMaskAllButUpsideDown =
    UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscapeRight |
    UIInterfaceOrientationMaskLandscapeLeft;

class UIViewController : public UIResponder {
    PF_CLASS(UIViewController, UIResponder)
public:
    UIViewController();
    ~UIViewController() override;
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // The view, made and loaded on first access.
    std::shared_ptr<UIView> view();
    void setView(std::shared_ptr<UIView> view);
    bool isViewLoaded() const { return static_cast<bool>(view_); }
    // Makes the view; the default is a plain view as large as the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    const std::string& title() const { return title_; }
    // Also the navigation item's and the tab bar item's title.
    virtual void setTitle(std::string title);
    std::shared_ptr<UINavigationItem> navigationItem();
    std::shared_ptr<UITabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<UITabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool on) { hidesBottomBar_ = on; }
    UIRectEdge edgesForExtendedLayout() const { return edges_; }
    void setEdgesForExtendedLayout(UIRectEdge e) { edges_ = e; }
    bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool on) { includesOpaqueBars_ = on; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsInsets_ = on; }
    // The orientations the screen turns to (the phone's default on a phone).
    virtual UIInterfaceOrientationMask supportedInterfaceOrientations() const {
        return UIInterfaceOrientationMaskAllButUpsideDown;
    }
    UIModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    void setModalPresentationStyle(UIModalPresentationStyle s) { modalStyle_ = s; }

    // Containment.
    std::shared_ptr<UIViewController> parentViewController() const;
    UIViewController* parentPointer() const { return parent_; }
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController* parent) {}
    virtual void didMoveToParentViewController(UIViewController* parent) {}
    // The nearest ancestor of that kind.
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;
    std::shared_ptr<CustomTabBarController> customTabBarController() const;

    // Modal presentation from the top of this controller's hierarchy.
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presents, or, when it presents
    // nothing, this controller itself.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    std::shared_ptr<UIViewController> presentedViewController() const;
    std::shared_ptr<UIViewController> presentingViewController() const;

    // Appearance, driven by containers, windows and presentation.
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    Appearance appearance() const { return appearance_; }
    bool isVisible() const { return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The children shown with this controller, who appear and disappear
    // with it: by default those whose views are inside this one's.
    virtual std::vector<std::shared_ptr<UIViewController>> appearanceChildren() const;

    // Runs `finish` now, or after kTransitionDuration when animated, first
    // completing any transition still pending. Animated, the transition is
    // a screen change (UIView::animateScreenChange) that plays `movement`
    // (the arriving screen sliding in); at once, a screen change all the
    // same (UIView::noteScreenChange) when it `changes` what shows.
    static void runTransition(bool animated, std::function<void()> finish, const std::function<void()>& movement = {},
                              bool changes = true);
    static void finishPendingTransition();
    static void dropPendingTransition();

    UIResponder* nextResponder() const override;

protected:
    // For the inspector: the class and title, and what each container adds.
    friend class Inspector;
    virtual void inspect(Dict& node) const;

    // The root of this controller's hierarchy (no parent).
    UIViewController* rootAncestor() const;
    // Makes the child's view the container's only subview (none for null),
    // but for `keep` if it is there.
    static void showChildView(UIView& container, const std::shared_ptr<UIViewController>& child,
                              const UIView* keep = nullptr);

private:
    std::shared_ptr<UIView> view_;
    bool loading_ = false;
    std::string title_;
    std::shared_ptr<UINavigationItem> navigationItem_;
    std::shared_ptr<UITabBarItem> tabBarItem_;
    bool hidesBottomBar_ = false;
    UIRectEdge edges_ = UIRectEdgeAll;
    bool includesOpaqueBars_ = false, adjustsInsets_ = true;
    UIModalPresentationStyle modalStyle_ = UIModalPresentationStyle::FullScreen;
    UIViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<UIViewController>> children_;
    std::shared_ptr<UIViewController> presented_;
    UIViewController* presenting_ = nullptr;
    Appearance appearance_ = Appearance::Disappeared;
    std::vector<std::shared_ptr<UIViewController>> transitionChildren_;
    bool transitionAnimated_ = false;

    friend class UINavigationController;
    friend class TabBarControllerBase;
};

}  // namespace pf
