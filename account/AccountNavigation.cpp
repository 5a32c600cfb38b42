/*
 * Walks the navigation stack by class name to go back, or pushes a fresh login screen; without a
 * navigation controller both leave the stack alone.
 */
#include "account/AccountNavigation.h"

#include "account/QVKLoginCtrl.h"
#include "platform/ui/UINavigationController.h"

namespace qv {

bool AccountNavigation::popToFirstOfClass(pf::UIViewController& from, std::string_view className) {
    auto nav = from.navigationController();
    if (!nav) return false;
    for (const auto& vc : nav->viewControllers())
        if (vc->isKindOfClass(className)) {
            nav->popToViewController(vc, true);
            return true;
        }
    return false;
}

void AccountNavigation::pushLogin(pf::UIViewController& from) {
    // The flag goes on the screen being left, not on the login screen, and is set before the push.
    from.setHidesBottomBarWhenPushed(true);
    if (auto nav = from.navigationController()) nav->pushViewController(std::make_shared<QVKLoginCtrl>(), true);
}

}  // namespace qv
