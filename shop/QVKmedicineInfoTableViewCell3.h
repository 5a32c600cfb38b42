// The medicine detail's service notes: "正品保证" and "满100元包邮" with
// their marks.
#pragma once

#include "platform/ui/UIKit.h"

namespace qv {

class QVKmedicineInfoTableViewCell3 : public pf::UITableViewCell {
    PF_CLASS(QVKmedicineInfoTableViewCell3, pf::UITableViewCell)
public:
    QVKmedicineInfoTableViewCell3();
};

}  // namespace qv
