// The order detail's goods total and freight: the total as sent, and the
// freight of 8 below a total of 100, none from 100 on.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKPriceCell : public pf::UITableViewCell {
    PF_CLASS(QVKPriceCell, pf::UITableViewCell)
public:
    QVKPriceCell& init(const pf::Value& value);
    void createUI(const pf::Value& value);
};

}  // namespace qv
