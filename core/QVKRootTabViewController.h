// The root tabs: home "首页", hospital "医院", orders "订单" and me "我的",
// each root screen (made by name, with a plain init) inside its own
// navigation controller, on the tab bar with custom item images. The tabs
// are built when the view loads. A sign-out takes every tab but the one
// shown back to its root, so no screen of the user stays behind a tab.
#pragma once

#include "platform/foundation/NotificationObservers.h"
#include "platform/ui/kit/CustomTabBarController.h"

namespace qv {

class QVKRootTabViewController : public pf::CustomTabBarController {
    PF_CLASS(QVKRootTabViewController, pf::CustomTabBarController)
public:
    void viewDidLoad() override;
    void setupViewControllers();
    void customizeTabBarForController();

private:
    pf::NotificationObservers observers_;
};

}  // namespace qv
