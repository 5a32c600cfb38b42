// Moves on the account screens' navigation stack: back to the first screen
// of a class (registration and reset return to a login screen), and the
// login screen pushed in place of a screen that needs a signed-in user.
#pragma once

#include <string_view>

#include "platform/ui/UIViewController.h"

namespace qv {

class AccountNavigation {
public:
    // Goes through the stack of the controller's navigation controller from
    // the bottom and pops, animated, to the first screen of the class;
    // answers false (and stays) when there is none.
    static bool popToFirstOfClass(pf::UIViewController& from, std::string_view className);
    // Sends the controller setHidesBottomBarWhenPushed: YES and pushes a new
    // QVKLoginCtrl on its navigation controller, animated.
    static void pushLogin(pf::UIViewController& from);
};

}  // namespace qv
