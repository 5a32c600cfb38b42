/*
 * Swaps a table's time line for a new one; callers keep the returned view and pass it back as
 * previous, or old lines would pile up.
 */
#include "careplan/TimeLine.h"

#include "core/Look.h"

namespace qv {

std::shared_ptr<pf::UIView> insertTimeLine(pf::UITableView& table, const std::shared_ptr<pf::UIView>& previous,
                                           pf::CGRect frame) {
    if (previous) previous->removeFromSuperview();
    auto line = std::make_shared<pf::UIView>(frame);
    line->setBackgroundColor(RGB(240, 240, 240));
    // Index 0 puts it behind the table's other subviews.
    table.insertSubviewAtIndex(line, 0);
    return line;
}

}  // namespace qv
