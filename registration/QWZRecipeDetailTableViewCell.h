// A drug line laid out by the interface file: outlets only; the prescription builds its rows in code.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QWZRecipeDetailTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZRecipeDetailTableViewCell, pf::UITableViewCell)
public:
    explicit QWZRecipeDetailTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> nameLabel, useageLabel, courseLabel, amountLabel, priceLabel;
};

}  // namespace qv
