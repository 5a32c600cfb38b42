// A record row with a pay button, which no screen uses. Outlets only.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKSearchRegTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKSearchRegTableViewCell, pf::UITableViewCell)
public:
    explicit QVKSearchRegTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> doctorNameLabel, stateLabel, hospitalLabel, titleLabel, timeLabel, priceLabel;
    std::shared_ptr<pf::UIButton> payButton;
};

}  // namespace qv
