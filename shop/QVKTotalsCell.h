// The order detail's amount to pay: the goods total plus the freight of 8
// below 100, right-aligned, with "实付款:" before it.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKTotalsCell : public pf::UITableViewCell {
    PF_CLASS(QVKTotalsCell, pf::UITableViewCell)
public:
    QVKTotalsCell& init(const pf::Value& value);
    void createUI(const pf::Value& value);
};

}  // namespace qv
