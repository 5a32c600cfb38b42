// The order detail's first row: "订单编号:" and the order number, with a
// separator at the bottom.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKOrderSnCell : public pf::UITableViewCell {
    PF_CLASS(QVKOrderSnCell, pf::UITableViewCell)
public:
    QVKOrderSnCell& init(const pf::Value& value);
    void createUI(const pf::Value& value);
};

}  // namespace qv
