/*
 * Sets the back button once, when the view loads, and the navigation bar's look at each
 * appearance. A subclass that overrides either method must call it to keep this.
 */
#include "core/QVKBackBaseViewController.h"

#include "core/AllMethod.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

namespace qv {

void QVKBackBaseViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setEdgesForExtendedLayout(pf::UIRectEdgeBottom);
    auto weak = weakSelf<QVKBackBaseViewController>();
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "popViewControllerAnimated:", [weak](const auto&) {
            // A strong capture would let the screen's own button keep the screen alive.
            if (auto self = weak.lock())
                if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
        })));
}

void QVKBackBaseViewController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    // The bar is shared by the screens of the navigation controller, so another may have changed
    // it meanwhile.
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTranslucent(false);
        nav->navigationBar()->setBarTintColor(pf::UIColor::whiteColor());
    }
}

}  // namespace qv
