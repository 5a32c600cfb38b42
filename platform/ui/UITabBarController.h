// The platform's tab bar controller: its bar hides while the selected
// tab's navigation stack holds a controller pushed with
// hidesBottomBarWhenPushed.
#pragma once

#include "platform/ui/TabBarControllerBase.h"

namespace pf {

class UITabBarController : public TabBarControllerBase {
    PF_CLASS(UITabBarController, TabBarControllerBase)
};

}  // namespace pf
