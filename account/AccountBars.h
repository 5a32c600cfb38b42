// The bar items the account screens share: the "back_up" item that pops the
// screen's navigation controller, the arrow item of the me tab's screens
// ("Rectangle 180 + Rectangle 181(1)", 13 x 25) and the white bold right
// button of the registration and reset screens.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class AccountBars {
public:
    // Left item: the "back_up" image button; a tap pops the controller's
    // navigation controller, animated.
    static void setBackUpItem(pf::UIViewController& controller);
    // Left item: a custom 13 x 25 button with the arrow image centred and a
    // 13-point title font, sending `selector` (the handler runs it).
    static void setArrowBackItem(pf::UIViewController& controller, const std::string& selector,
                                 std::function<void()> handler);
    // Right item: a button with white tint and a bold title.
    static std::shared_ptr<pf::UIButton> setRightButton(pf::UIViewController& controller, const std::string& title,
                                                        const std::string& selector, std::function<void()> handler);
};

}  // namespace qv
