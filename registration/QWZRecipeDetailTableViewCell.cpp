/*
 * Stacks five labels in one column, each 10 points in from both screen edges. The tops run from 8
 * to 104 in steps of 24, so a row must be higher than 104 to show the last.
 */
#include "registration/QWZRecipeDetailTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QWZRecipeDetailTableViewCell::QWZRecipeDetailTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    const pf::CGFloat W = screenWidth();
    nameLabel = cellLabel(*this, 10, 8, W - 20);
    useageLabel = cellLabel(*this, 10, 32, W - 20);
    courseLabel = cellLabel(*this, 10, 56, W - 20);
    amountLabel = cellLabel(*this, 10, 80, W - 20);
    priceLabel = cellLabel(*this, 10, 104, W - 20);
}

}  // namespace qv
