// The root tabs: home "首页", hospital "医院", orders "订单" and me "我的",
// each root screen (made by name, with a plain init) inside its own
// navigation controller, on the tab bar with custom item images. The tabs
// are built when the view loads.
#pragma once

#include "platform/ui/kit/CustomTabBarController.h"

namespace qv {

class QVKRootTabViewController : public pf::CustomTabBarController {
    PF_CLASS(QVKRootTabViewController, pf::CustomTabBarController)
public:
    void viewDidLoad() override;
    void setupViewControllers();
    void customizeTabBarForController();
};

}  // namespace qv
