// A recommended doctor on the home screen: photo, stars, the name line
// (name, title, department), hospital, speciality and the lowest price.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

class HomeDoctorCell : public pf::UITableViewCell {
    PF_CLASS(HomeDoctorCell, pf::UITableViewCell)
public:
    static constexpr const char* kIdentifier = "homeDoctor";
    HomeDoctorCell();
    void fill(const pf::Value& doctor);

private:
    std::shared_ptr<pf::UIImageView> photo_, stars_, cash_;
    std::shared_ptr<pf::RichTextLabel> nameLine_;
    std::shared_ptr<pf::UILabel> hospital_, speciality_, price_;
};

}  // namespace qv
