// What the knowledge screens share: the "back_up" item that runs the
// screen's own dismissView, the blue buttons of the assessment rows, and
// the row of the table that holds a tapped view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "platform/ui/UIKit.h"

namespace qv {

// The left bar item "back_up", sending dismissView to the screen.
template <class Screen>
void setBackUpItem(Screen& screen) {
    qv::setBackUpItem(screen, pf::action(screen, "dismissView", [&screen] { screen.dismissView(); }));
}

// A button with the title in 15 points, white (grey while selected), on
// RGB 64, 171, 254, running the action (selector assessTap:) on touch-up
// inside with the button.
std::shared_ptr<pf::UIButton> assessButton(const pf::CGRect& frame, const std::string& title, long tag,
                                           std::function<void(const pf::UIButton&)> action);

// The row of the table whose cell holds the view.
std::optional<pf::NSIndexPath> rowHolding(pf::UITableView& table, const pf::UIView& view);

}  // namespace qv
