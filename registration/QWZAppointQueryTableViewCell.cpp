/*
 * Places eight labels on four lines of a table row, with widths taken from the screen; no text is
 * set here.
 */
#include "registration/QWZAppointQueryTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QWZAppointQueryTableViewCell::QWZAppointQueryTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    pf::CGFloat W = screenWidth();
    sortNumberLabel = cellLabel(*this, 15, 8, 60, 16);
    // At width 320 this label spans 80 to 230 and the status 245 to 305, leaving 15 between.
    depLabel = cellLabel(*this, 80, 8, W - 170, 16);
    statusLabel = cellLabel(*this, W - 75, 8, 60);
    nameLabel = cellLabel(*this, 15, 36, 90);
    titleLabel = cellLabel(*this, 110, 36, W - 125);
    timeLabel = cellLabel(*this, 15, 62, W - 100);
    priceLabel = cellLabel(*this, W - 85, 62, 70);
    addresLabel = cellLabel(*this, 15, 90, W - 30);
}

}  // namespace qv
