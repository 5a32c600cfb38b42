/*
 * Builds a row of four labels, one below the other at steps of 24 points from y 8 to y 80, each 20
 * points narrower than the screen.
 */
#include "registration/QWZDiagnosisTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QWZDiagnosisTableViewCell::QWZDiagnosisTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    const pf::CGFloat W = screenWidth();
    descLabel = cellLabel(*this, 10, 8, W - 20);
    doctorLabel = cellLabel(*this, 10, 32, W - 20);
    timeLabel = cellLabel(*this, 10, 56, W - 20);
    noteLabel = cellLabel(*this, 10, 80, W - 20);
}

}  // namespace qv
