// The vertical time line of the visit screens: a view 1 point wide, colour
// RGB (240, 240, 240), behind the rows of the table (it replaces the line of
// the previous answer).
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

std::shared_ptr<pf::UIView> insertTimeLine(pf::UITableView& table, const std::shared_ptr<pf::UIView>& previous,
                                           pf::CGRect frame);

}  // namespace qv
