/*
 * Lays out a registration row as four lines of labels over one background picture, with all widths
 * taken from the screen's width.
 */
#include "registration/QWZRegisterQueryTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QWZRegisterQueryTableViewCell::QWZRegisterQueryTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    pf::CGFloat W = screenWidth();
    bgImgeView = std::make_shared<pf::UIImageView>(pf::CGRectMake(5, 3, W - 10, 121));
    // Added before the labels, since later subviews are drawn over earlier ones.
    contentView()->addSubview(bgImgeView);
    depLabel = cellLabel(*this, 15, 8, W / 2 - 20, 16);
    sortNumLabel = cellLabel(*this, W / 2, 8, 60, 16);
    statusLabel = cellLabel(*this, W - 75, 8, 60);
    nameLabel = cellLabel(*this, 15, 36, 90);
    titleLabel = cellLabel(*this, 110, 36, W - 125);
    timeLabel = cellLabel(*this, 15, 62, W - 100);
    // Begins at W - 85, just where the time label ends (15 + W - 100), so widening either would
    // make them overlap.
    priceLabel = cellLabel(*this, W - 85, 62, 70);
    addressLabel = cellLabel(*this, 15, 90, W - 30);
}

}  // namespace qv
