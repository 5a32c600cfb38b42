// The tab bar controller with custom item images (a third-party kind): the
// same tabs and bar as the platform's, but its bar shows and hides only when
// told (setTabBarHidden), whatever the pushed controllers ask; screens find
// it through UIViewController::customTabBarController(). It is not a
// UITabBarController.
#pragma once

#include "platform/ui/TabBarControllerBase.h"

namespace pf {

class CustomTabBarController : public TabBarControllerBase {
    PF_CLASS(CustomTabBarController, TabBarControllerBase)
};

}  // namespace pf
