// A recommended doctor of the disease detail (reuse identifier "celldThr",
// 127.5 high): photo, star picture by `star_num`, the name line with title
// and department (a null field leaves nothing), hospital, speciality
// ("擅长：暂无数据" when empty), the icons of the services offered packed
// from the left 20 points apart, and the lowest price.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

constexpr pf::CGFloat kDiseaseDoctorRowHeight = 127.5;

// Row views reached by tag.
enum DiseaseDoctorRowTag : long {
    kDoctorPhotoTag = 201,
    kDoctorStarsTag,
    kDoctorNameTag,
    kDoctorHospitalTag,
    kDoctorSpecialityTag,
    kDoctorServicesTag,
    kDoctorPriceTag,
};

// The row for the doctor record, from the table's pool when it has one.
std::shared_ptr<pf::UITableViewCell> diseaseDoctorRow(pf::UITableView& tableView, const pf::Value& doctor);

}  // namespace qv
