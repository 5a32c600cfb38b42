/*
 * Stacks seven labels in one column, each as wide as the screen less 10 points a side. They stand
 * 24 points apart, from 8 down to 152, so a row must be higher than 152 to show the last one.
 */
#include "registration/QWZLisDetailTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QWZLisDetailTableViewCell::QWZLisDetailTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    const pf::CGFloat W = screenWidth();
    seqNumLabel = cellLabel(*this, 10, 8, W - 20);
    nameLabel = cellLabel(*this, 10, 32, W - 20);
    resultLabel = cellLabel(*this, 10, 56, W - 20);
    unitLabel = cellLabel(*this, 10, 80, W - 20);
    flagLabel = cellLabel(*this, 10, 104, W - 20);
    rangeLbel = cellLabel(*this, 10, 128, W - 20);
    backLabel = cellLabel(*this, 10, 152, W - 20);
}

}  // namespace qv
