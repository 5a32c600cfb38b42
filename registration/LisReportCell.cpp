/*
 * Builds a lab report row in code: a background image and four labels at steps of 24 (8, 32, 56,
 * 80).
 */
#include "registration/LisReportCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

LisReportCell::LisReportCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    const pf::CGFloat W = screenWidth();
    bgImageVIew = std::make_shared<pf::UIImageView>(contentView()->bounds());
    // Later subviews draw over earlier ones, so the background goes in first.
    contentView()->addSubview(bgImageVIew);
    lisLable = cellLabel(*this, 10, 8, W - 20);
    lisDepLable = cellLabel(*this, 10, 32, W - 20);
    lisStatusLabel = cellLabel(*this, 10, 56, W - 20);
    lisDateLable = cellLabel(*this, 10, 80, W - 20);
}

}  // namespace qv
