/*
 * Builds a table row with a small coloured number badge at the left and a text label beside it.
 * The labels are created without text, for the owner of the cell to fill through its public
 * members.
 */
#include "registration/QWZLeadTailTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QWZLeadTailTableViewCell::QWZLeadTailTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    setBackgroundColor(pf::UIColor::clearColor());
    contentView()->setBackgroundColor(pf::UIColor::clearColor());
    orderNumberLabel = cellLabel(*this, 21, 15, 24, 14);
    orderNumberLabel->setTextAlignment(pf::NSTextAlignment::Center);
    orderNumberLabel->setTextColor(pf::UIColor::whiteColor());
    orderNumberLabel->setBackgroundColor(appBlue());
    orderNumberLabel->layer()->cornerRadius = 10;
    orderNumberLabel->setClipsToBounds(true);
    // Starts at 60, clear of the badge that ends at 21 + 24 = 45, and stops 10 points short of the
    // screen's right edge.
    descLabel = cellLabel(*this, 60, 15, screenWidth() - 70, 15);
}

}  // namespace qv
