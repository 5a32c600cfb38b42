/*
 * Lays out one survey row as labels over a background image, all placed from the screen width when
 * the cell is made. The three background methods swap only the image, so the list picks one each
 * time it fills a cell.
 */
#include "registration/SurviceClassCell.h"

#include "core/Look.h"
#include "registration/HospitalScreens.h"

namespace qv {

namespace {
// The insets mark the borders that keep their size while the middle stretches; a missing picture
// gives null instead of a call on it.
std::shared_ptr<pf::UIImage> stretched(const char* name, pf::UIEdgeInsets insets) {
    auto image = pf::UIImage::imageNamed(name);
    return image ? image->resizableImageWithCapInsets(insets) : nullptr;
}
}  // namespace

SurviceClassCell::SurviceClassCell(const std::string& reuseIdentifier)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, reuseIdentifier) {
    const pf::CGFloat W = screenWidth();
    bgImageView = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 0, W - 20, 149));
    contentView()->addSubview(bgImageView);
    surCatLabel = cellLabel(*this, 20, 20, 130, 16);
    locDescLabel = cellLabel(*this, 20, 46, W - 40);
    usernameLabel = cellLabel(*this, 20, 70, (W - 40) / 2);
    // The right half of the line: at a width of 320 it starts at 20 + 140 = 160 and is 140 wide.
    userTypeLabel = cellLabel(*this, 20 + (W - 40) / 2, 70, (W - 40) / 2);
    dateTimeLabel = cellLabel(*this, 20, 94, W - 40, 13);
    surNoteLabel = cellLabel(*this, 20, 118, W - 40, 13);
    for (auto& l : {dateTimeLabel, surNoteLabel}) l->setTextColor(RGB(155, 155, 155));
}

void SurviceClassCell::changeFirstCellBg(bool h) {
    bgImageView->setImage(stretched(h ? "bg_cell_first_h" : "bg_cell_first", pf::UIEdgeInsetsMake(20, 15, 5, 15)));
}
void SurviceClassCell::changeCellBg(bool h) {
    bgImageView->setImage(stretched(h ? "bg_cell_h" : "bg_cell", pf::UIEdgeInsetsMake(5, 5, 5, 5)));
}
void SurviceClassCell::changeLastCellBg(bool h) {
    bgImageView->setImage(stretched(h ? "bg_cell_h" : "bg_cell_last", pf::UIEdgeInsetsMake(5, 15, 20, 15)));
}

}  // namespace qv
