/*
 * Builds a row whose background image and name label both start hidden; the image is added first,
 * so it lies beneath the label when both are shown.
 */
#include "registration/DepartmentCell2.h"

namespace qv {

DepartmentCell2::DepartmentCell2(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    bgIv_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 0, 320, 44));
    bgIv_->setHidden(true);
    contentView()->addSubview(bgIv_);
    departmentName_ = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 0, 290, 44));
    departmentName_->setHidden(true);
    contentView()->addSubview(departmentName_);
}

}  // namespace qv
