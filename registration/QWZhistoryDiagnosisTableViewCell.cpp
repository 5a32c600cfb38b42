/*
 * Lays out a diagnosis row whose upper part is its closed form and whose note lies below, to be
 * uncovered when the row grows.
 */
#include "registration/QWZhistoryDiagnosisTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QWZhistoryDiagnosisTableViewCell::QWZhistoryDiagnosisTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    const pf::CGFloat W = screenWidth();
    // The note starts at 100, below a closed row of 95 points; without clipping it would be drawn
    // over the next row.
    setClipsToBounds(true);
    contentView()->setClipsToBounds(true);
    doctorName = cellLabel(*this, 10, 10, W - 140, 16);
    timeDate = cellLabel(*this, W - 130, 10, 120, 12);
    department = cellLabel(*this, 10, 64, W - 80, 14);
    detailLabel = cellLabel(*this, 10, 105, W - 20, 12);
    detailLabel->setNumberOfLines(2);
    // Replaces the frame given by cellLabel: two lines from 100 to 136, inside the open height of
    // 145.
    detailLabel->setFrame(pf::CGRectMake(10, 100, W - 20, 36));
    extendBtn = FIXUIButton::buttonWithType(pf::UIButtonType::Custom);
    extendBtn->setFrame(pf::CGRectMake(W - 60, 60, 50, 30));
    contentView()->addSubview(extendBtn);
    // Ends at 94.5, just within the closed row's 95 points.
    realLine = std::make_shared<pf::UIView>(pf::CGRectMake(10, 94, W - 20, 0.5));
    contentView()->addSubview(realLine);
}

void QWZhistoryDiagnosisTableViewCell::setCell(const pf::Value& r) {
    doctorName->setText(textOrEmpty(r["diaDoctor"]));
    timeDate->setText(textOrEmpty(r["diaDate"]));
    department->setText(textOrEmpty(r["diaDesc"]));
    detailLabel->setText(textOrEmpty(r["diaNote"]));
}

// flag_ starts false, so the first call selects the button and the next clears it.
void QWZhistoryDiagnosisTableViewCell::btn() {
    flag_ = !flag_;
    extendBtn->setSelected(flag_);
}

}  // namespace qv
