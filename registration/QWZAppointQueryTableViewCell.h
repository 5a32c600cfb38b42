// The row of an appointment in the older appointment list. Outlets only.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QWZAppointQueryTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZAppointQueryTableViewCell, pf::UITableViewCell)
public:
    explicit QWZAppointQueryTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> sortNumberLabel, statusLabel, priceLabel, nameLabel, titleLabel, depLabel, addresLabel,
        timeLabel;
};

}  // namespace qv
