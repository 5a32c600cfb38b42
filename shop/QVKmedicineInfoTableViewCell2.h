// The medicine detail's name and price: the name over any number of lines,
// then "￥" and the price ("%.2f"). The empty label tagged 101 right of the
// price marks the price line: the detail sizes the row from its bottom.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKmedicineInfoTableViewCell2 : public pf::UITableViewCell {
    PF_CLASS(QVKmedicineInfoTableViewCell2, pf::UITableViewCell)
public:
    static constexpr long kPriceLineTag = 101;

    static std::shared_ptr<QVKmedicineInfoTableViewCell2> cellWithDict(const pf::Value& dict);
    void initWithDict(const pf::Value& dict);
};

}  // namespace qv
