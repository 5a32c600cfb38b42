// The order detail's delivery address: "收货地址:" and the address on as
// many lines as it needs (the row keeps its height).
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UITableViewCell.h"

namespace qv {

class QVKAddressCell : public pf::UITableViewCell {
    PF_CLASS(QVKAddressCell, pf::UITableViewCell)
public:
    QVKAddressCell& init(const pf::Value& value);
    void createUI(const pf::Value& value);
};

}  // namespace qv
