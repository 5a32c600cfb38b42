// The medicine detail's row "规格参数", the way to the parameters and the
// instruction.
#pragma once

#include "platform/ui/UIKit.h"

namespace qv {

class QVKmedicineInfoTableViewCell5 : public pf::UITableViewCell {
    PF_CLASS(QVKmedicineInfoTableViewCell5, pf::UITableViewCell)
public:
    QVKmedicineInfoTableViewCell5();
};

}  // namespace qv
