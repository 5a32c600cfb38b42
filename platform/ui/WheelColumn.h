// A wheel as the pickers draw it: a column holding its value between a "▲"
// button (one step back) and a "▼" button (one step on), so a person in the
// simulator can turn it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace pf {

class UILabel;
class UIView;

struct WheelColumn {
    std::shared_ptr<UIView> column;
    std::shared_ptr<UILabel> value;
};

// The buttons are labelled "上一<unit>" and "下一<unit>"; turn gets −1 or 1.
WheelColumn makeWheelColumn(const std::string& unit, std::function<void(int step)> turn);
// The column at the frame: the buttons 48 points high at its ends, the value
// between them.
void layoutWheelColumn(const WheelColumn& wheel, const CGRect& frame);

}  // namespace pf
