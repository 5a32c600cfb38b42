// The row of a registration in "挂号查询": department, queue number, state,
// doctor and title, visit time, fee and place over a background picture
// that tells the state. Outlets only; the screen fills them.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class QWZRegisterQueryTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZRegisterQueryTableViewCell, pf::UITableViewCell)
public:
    explicit QWZRegisterQueryTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> depLabel, sortNumLabel, statusLabel, nameLabel, titleLabel, timeLabel, priceLabel,
        addressLabel;
    std::shared_ptr<pf::UIImageView> bgImgeView;
};

}  // namespace qv
