/*
 * Lays out a row once, in the constructor: a picture on the left with a centred white caption over
 * it, and two lines of text beside it.
 */
#include "registration/LeadExamCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

LeadExamCell::LeadExamCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    const pf::CGFloat W = screenWidth();
    bgImageView = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 5, 70, 69));
    contentView()->addSubview(bgImageView);
    guidCatLabel = cellLabel(*this, 10, 30, 70, 16);
    guidCatLabel->setTextAlignment(pf::NSTextAlignment::Center);
    guidCatLabel->setTextColor(pf::UIColor::whiteColor());
    // W - 105 leaves 95 on the left and 10 on the right.
    departmentLabel = cellLabel(*this, 95, 15, W - 105, 16);
    depLocationLabel = cellLabel(*this, 95, 45, W - 105, 14);
    depLocationLabel->setTextColor(RGB(155, 155, 155));
}

}  // namespace qv
