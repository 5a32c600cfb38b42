/*
 * Builds a row of six labels and a pay button, placed once from the screen width; it sets no text,
 * button title or target.
 */
#include "registration/QVKSearchRegTableViewCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

QVKSearchRegTableViewCell::QVKSearchRegTableViewCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    pf::CGFloat W = screenWidth();
    doctorNameLabel = cellLabel(*this, 10, 8, W / 2, 17);
    stateLabel = cellLabel(*this, W - 100, 8, 90);
    hospitalLabel = cellLabel(*this, 10, 34, W - 20);
    titleLabel = cellLabel(*this, 10, 58, W - 20);
    timeLabel = cellLabel(*this, 10, 82, W - 20);
    priceLabel = cellLabel(*this, 10, 110, W / 2, 17);
    payButton = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    // On a screen 320 wide the button runs from 220 to 300, leaving 20 at the right.
    payButton->setFrame(pf::CGRectMake(W - 100, 110, 80, 30));
    contentView()->addSubview(payButton);
}

}  // namespace qv
