/*
 * Fills a table cell with one picture, placed from the screen's width.
 */
#include "account/QVKIconCell.h"

#include "core/Look.h"

namespace qv {

QVKIconCell::QVKIconCell(const std::shared_ptr<pf::UIImage>& image)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, {}) {
    const double W = screenWidth();
    // On a 375-point screen it spans 302.5 to 342.5.
    icon_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(W - 72.5, 9, 40, 40));
    icon_->setContentMode(pf::UIViewContentMode::ScaleAspectFill);
    // Half of 40, which together with the clipping makes the circle.
    icon_->layer()->cornerRadius = 20;
    icon_->setClipsToBounds(true);
    icon_->setImage(image ? image : pf::UIImage::imageNamed("placeholder_image_user"));
    contentView()->addSubview(icon_);
}

}  // namespace qv
