// The doctor summary row at the top of the introduction, the clinic-time
// chooser and the ratings list (66 high, reuse identifier "celld"): photo
// (tag 201), star control (202), the name line (203, "<null>" removed) and
// the hospital (204), made once per cell and filled each time it shows.
#pragma once

#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

constexpr pf::CGFloat kDoctorSummaryRowHeight = 66;

// The row for the doctor detail record (its `doctor`), from the table's
// pool when it has one.
std::shared_ptr<pf::UITableViewCell> doctorSummaryRow(pf::UITableView& tableView, const pf::Value& detailRecord);

}  // namespace qv
