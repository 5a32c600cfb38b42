// The row of a sub-department in the older department picker. Its two
// outlets, a name label and a background image view, are part of the row's
// layout; the picker writes through the standard text label.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class DepartmentCell2 : public pf::UITableViewCell {
    PF_CLASS(DepartmentCell2, pf::UITableViewCell)
public:
    explicit DepartmentCell2(const std::string& reuseIdentifier);


private:
    std::shared_ptr<pf::UILabel> departmentName_;
    std::shared_ptr<pf::UIImageView> bgIv_;
};

}  // namespace qv
