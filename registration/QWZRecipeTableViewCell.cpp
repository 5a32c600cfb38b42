/*
 * Places five labels one below another across the screen, less 10 points a side. With tops 24
 * points apart, the last begins at 104, which a row's height has to exceed.
 */
#include "registration/QWZRecipeTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QWZRecipeTableViewCell::QWZRecipeTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    const pf::CGFloat W = screenWidth();
    departmentLabel = cellLabel(*this, 10, 8, W - 20);
    dateLabel = cellLabel(*this, 10, 32, W - 20);
    recipeIDLabel = cellLabel(*this, 10, 56, W - 20);
    nameTitleLabel = cellLabel(*this, 10, 80, W - 20);
    pharmacyLabel = cellLabel(*this, 10, 104, W - 20);
}

}  // namespace qv
