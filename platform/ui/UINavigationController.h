// A navigation controller: a stack of controllers, the top one shown under
// the navigation bar. Push and pop change the stack at once and run the
// appearance transition (see UIViewController.h); the delegate hears
// willShow before and didShow after. The edge-swipe recogniser pops, but
// never the root.
//
// The top controller's view fills the controller's view, less the bar
// (status bar and navigation bar, 64 points) unless the controller extends
// under a translucent bar, and less a tab bar that overlaps it unless it
// extends under the bottom bar.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIScreenEdgePanGestureRecognizer.h"
#include "platform/ui/UIViewController.h"

namespace pf {

class UINavigationController;

class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewController(UINavigationController& nav, UIViewController& vc,
                                                            bool animated) {}
    virtual void navigationControllerDidShowViewController(UINavigationController& nav, UIViewController& vc,
                                                           bool animated) {}
};

class UINavigationController : public UIViewController {
    PF_CLASS(UINavigationController, UIViewController)
public:
    UINavigationController();
    explicit UINavigationController(std::shared_ptr<UIViewController> root);

    void pushViewController(const std::shared_ptr<UIViewController>& vc, bool animated);
    std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToViewController(const std::shared_ptr<UIViewController>& vc,
                                                                       bool animated);
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated = false);
    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<UIViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top controller, or what it presents.
    std::shared_ptr<UIViewController> visibleViewController() const;

    const std::shared_ptr<UINavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const std::shared_ptr<UIScreenEdgePanGestureRecognizer>& interactivePopGestureRecognizer() const {
        return popGesture_;
    }

    std::weak_ptr<UINavigationControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<UINavigationControllerDelegate> d) { delegate_ = std::move(d); }

    void loadView() override;
    void viewWillLayoutSubviews() override { layoutContent(); }
    std::vector<std::shared_ptr<UIViewController>> appearanceChildren() const override;
    // Places the bar and the top controller's view.
    void layoutContent();

protected:
    void inspect(Dict& node) const override;

private:
    void stackChanged();
    // Shows the top controller's view alone in the transition view, but for
    // `keep`.
    void installTop(const UIView* keep = nullptr);
    // From `from` (may be null) to the present top, with the delegate.
    // Animated, the top slides in from the right over `from`'s screen, which
    // moves a little aside to the left and dims; going `back` to a screen
    // under `from`, `from`'s screen slides out to the right over the top,
    // which comes back from the left. The bar's item views fade from
    // `from`'s to the top's. The screen beside the top and the bar's old
    // views go when the slide ends.
    void transition(const std::shared_ptr<UIViewController>& from, bool animated,
                    std::vector<std::shared_ptr<UIViewController>> leaving, bool back);

    std::vector<std::shared_ptr<UIViewController>> stack_;
    std::shared_ptr<UINavigationBar> bar_;
    // The bar's item views before the stack last changed.
    std::vector<std::shared_ptr<UIView>> replacedItemViews_;
    std::shared_ptr<UIView> transitionView_;
    bool barHidden_ = false;
    std::shared_ptr<UIScreenEdgePanGestureRecognizer> popGesture_;
    std::weak_ptr<UINavigationControllerDelegate> delegate_;
};

}  // namespace pf
