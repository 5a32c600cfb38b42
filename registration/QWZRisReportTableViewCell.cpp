/*
 * Sets four labels in a column, 24 points apart, over a background picture that takes the content
 * view's size at construction.
 */
#include "registration/QWZRisReportTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QWZRisReportTableViewCell::QWZRisReportTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    const pf::CGFloat W = screenWidth();
    bgImageView = std::make_shared<pf::UIImageView>(contentView()->bounds());
    // The picture goes in first, because subviews added later are drawn above it.
    contentView()->addSubview(bgImageView);
    statusLabel = cellLabel(*this, 10, 8, W - 20);
    dateLabel = cellLabel(*this, 10, 32, W - 20);
    titleLabel = cellLabel(*this, 10, 56, W - 20);
    doctorAdv = cellLabel(*this, 10, 80, W - 20);
}

}  // namespace qv
