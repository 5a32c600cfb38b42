/*
 * Lays out a payment row in three parts: a radio button at the left, two stacked labels in the
 * middle and a right-aligned amount.
 */
#include "registration/QWZPayTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QWZPayTableViewCell::QWZPayTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    pf::CGFloat W = screenWidth();
    radioButton = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    radioButton->setFrame(pf::CGRectMake(10, 13, 30, 30));
    // The button gets no title here, so this label is what a screen reader can say for it.
    radioButton->setAccessibilityLabel("勾选");
    contentView()->addSubview(radioButton);
    departmentLabel = cellLabel(*this, 50, 8, W - 160, 16);
    dateLabel = cellLabel(*this, 50, 30, W - 160, 13);
    // Ends at W - 10; the middle labels end at 50 + (W - 160) = W - 110, which leaves 5 points
    // between them.
    priceLabel = cellLabel(*this, W - 105, 18, 95, 16);
    priceLabel->setTextAlignment(pf::NSTextAlignment::Right);
    priceLabel->setTextColor(RGB(255, 85, 151));
}

}  // namespace qv
