// The freight row of the order form: "运费" and the amount, its right end
// 10.5 points from the screen's edge, "￥" 18 points left of it.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKSubmmitOrderTableViewCell2 : public pf::UITableViewCell {
    PF_CLASS(QVKSubmmitOrderTableViewCell2, pf::UITableViewCell)
public:
    QVKSubmmitOrderTableViewCell2();
    static std::shared_ptr<QVKSubmmitOrderTableViewCell2> initWithTransPrice(const std::string& text);

    // Shows the amount and places it again.
    void setTransPrice(const std::string& text);

private:
    std::shared_ptr<pf::UILabel> transPriceLable_, signLable_;
};

}  // namespace qv
