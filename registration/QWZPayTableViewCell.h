// The row of an unpaid visit in the self-service payment screen: department,
// visit date, amount and a radio button. Outlets only; the screen fills them.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QWZPayTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZPayTableViewCell, pf::UITableViewCell)
public:
    explicit QWZPayTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> departmentLabel, dateLabel, priceLabel;
    std::shared_ptr<pf::UIButton> radioButton;
};

}  // namespace qv
