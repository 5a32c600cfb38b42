// The row of the finders' doctor list (reuse identifier "celldThr"), drawn
// from one doctor row of the doctor search: photo, stars, the name line,
// hospital, specialities, the service icons and the lowest price. Its
// views are made once and filled again for each row it shows.
#pragma once

#include <array>
#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class DoctorFinderCell : public pf::UITableViewCell {
    PF_CLASS(DoctorFinderCell, pf::UITableViewCell)
public:
    static constexpr const char* kIdentifier = "celldThr";
    static constexpr pf::CGFloat kRowHeight = 127.5;

    DoctorFinderCell();
    void fill(const pf::Value& doctor);


private:
    std::shared_ptr<pf::UIImageView> photo_, stars_, cash_;
    std::shared_ptr<pf::RichTextLabel> nameLine_;
    std::shared_ptr<pf::UILabel> hospital_, specialities_, price_;
    std::shared_ptr<pf::UIView> strip_;
    std::array<std::shared_ptr<pf::UIImageView>, 4> icons_;
};

}  // namespace qv
