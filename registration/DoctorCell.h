// The row of the older doctor list: the doctor's name and title, the
// department, and an image view that holds the doctor's week grid. The
// layout is the cell's interface file, built by `cellFromNib`; the cell has
// no behaviour of its own.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class DoctorCell : public pf::UITableViewCell {
    PF_CLASS(DoctorCell, pf::UITableViewCell)
public:
    static constexpr const char* kIdentifier = "DoctorCell";
    explicit DoctorCell(const std::string& reuseIdentifier = kIdentifier);
    // The first object of the interface file "DoctorCell".
    static std::shared_ptr<DoctorCell> cellFromNib();

    const std::shared_ptr<pf::UILabel>& doctorName() const { return doctorName_; }
    const std::shared_ptr<pf::UILabel>& doctorTitle() const { return doctorTitle_; }
    const std::shared_ptr<pf::UILabel>& departmentName() const { return departmentName_; }
    const std::shared_ptr<pf::UIImageView>& weekImageView() const { return weekImageView_; }

private:
    std::shared_ptr<pf::UILabel> doctorName_, doctorTitle_, departmentName_;
    std::shared_ptr<pf::UIImageView> weekImageView_;
};

}  // namespace qv
