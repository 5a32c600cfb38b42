// A prescription row laid out by the interface file: outlets only; the list builds its rows in code.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QWZRecipeTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QWZRecipeTableViewCell, pf::UITableViewCell)
public:
    explicit QWZRecipeTableViewCell(const std::string& reuseIdentifier);

    std::shared_ptr<pf::UILabel> departmentLabel, dateLabel, recipeIDLabel, nameTitleLabel, pharmacyLabel;
};

}  // namespace qv
