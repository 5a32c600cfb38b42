// The white bold right button of the account's registration and reset
// screens (the back items are core/BarItems.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIViewController.h"

namespace qv {

class AccountBars {
public:
    // Right item: a button with white tint and a bold title; one tap
    // (core/OneTap.h) until what the handler sent has answered.
    static std::shared_ptr<pf::UIButton> setRightButton(pf::UIViewController& controller, const std::string& title,
                                                        const std::string& selector, std::function<void()> handler);
};

}  // namespace qv
