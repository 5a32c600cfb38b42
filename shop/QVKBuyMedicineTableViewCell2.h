// One medicine of the shop home's list: picture, green name (wrapping),
// grey specification (tag 101, whose bottom sets the row's height) and the
// price with its "￥" on the right.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKBuyMedicineTableViewCell2 : public pf::UITableViewCell {
    PF_CLASS(QVKBuyMedicineTableViewCell2, pf::UITableViewCell)
public:
    static constexpr long kSpecificationTag = 101;
    explicit QVKBuyMedicineTableViewCell2(const pf::Value& medicine);

    // The row's height: the specification's bottom + 8, at least 59.5.
    pf::CGFloat rowHeight();
    // The height the row built for the medicine has, measured without
    // building it.
    static pf::CGFloat heightFor(const pf::Value& medicine);

private:
    void createUI(const pf::Value& medicine);
};

}  // namespace qv
