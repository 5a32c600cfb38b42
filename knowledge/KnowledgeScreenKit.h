// What the knowledge screens share: the "back_up" item that runs the
// screen's own dismissView, the blue buttons of the assessment rows, and
// the row of the table that holds a tapped view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/AllMethod.h"
#include "platform/ui/UIKit.h"

namespace qv {

// The left bar item "back_up", sending dismissView to the screen.
template <class Screen>
void setBackUpItem(Screen& screen) {
    auto weak = screen.template weakSelf<Screen>();
    screen.navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "dismissView", screen.shared_from_this(), [weak](const auto&) {
            if (auto s = weak.lock()) s->dismissView();
        }));
}

// A button with the title in 15 points, white (grey while selected), on
// RGB 64, 171, 254, running the action (selector assessTap:) on touch-up
// inside with the button.
std::shared_ptr<pf::UIButton> assessButton(const pf::CGRect& frame, const std::string& title, long tag,
                                           std::function<void(const pf::UIButton&)> action);

// A left bar item: the arrow "Rectangle 180 + Rectangle 181(1)" centred in
// a custom button of the size, sending the selector (the handler runs it).
void setArrowBackItem(pf::UIViewController& screen, pf::CGSize size, const std::string& selector,
                      std::function<void()> handler);

// The row of the table whose cell holds the view.
std::optional<pf::NSIndexPath> rowHolding(pf::UITableView& table, const pf::UIView& view);

}  // namespace qv
