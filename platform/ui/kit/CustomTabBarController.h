// The tab bar controller with custom item images (a third-party kind): the
// same tabs and bar as the platform's, its bar hidden when told
// (setTabBarHidden) as well as under a controller pushed with
// hidesBottomBarWhenPushed; screens find it through
// UIViewController::customTabBarController(). It is not a
// UITabBarController.
#pragma once

#include "platform/ui/TabBarControllerBase.h"

namespace pf {

class CustomTabBarController : public TabBarControllerBase {
    PF_CLASS(CustomTabBarController, TabBarControllerBase)
};

}  // namespace pf
