/*
 * Builds a doctor row in code: three labels stacked on the left and an empty image view on the
 * right, which the list screen fills with the week marks.
 */
#include "registration/DoctorCell.h"

#include "core/Look.h"

namespace qv {

DoctorCell::DoctorCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<DoctorCell> DoctorCell::cellFromNib() {
    auto cell = std::make_shared<DoctorCell>(kIdentifier);
    auto label = [&](pf::CGFloat y, double size, const pf::UIColor& colour) {
        auto l = std::make_shared<pf::UILabel>(pf::CGRectMake(15, y, 200, 22));
        l->setFont(pf::UIFont::systemFontOfSize(size));
        l->setTextColor(colour);
        cell->contentView()->addSubview(l);
        return l;
    };
    cell->doctorName_ = label(12, 17, grey(51));
    cell->doctorTitle_ = label(39, 14, grey(102));
    cell->departmentName_ = label(66, 14, grey(102));
    // Fixed for a width of 320: it starts at 235 and ends at 305, leaving 15 on the right.
    cell->weekImageView_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(320 - 85, 25, 70, 45));
    cell->contentView()->addSubview(cell->weekImageView_);
    return cell;
}

}  // namespace qv
