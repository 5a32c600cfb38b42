/*
 * Places an icon and a title in a row, both for this cell and, through the static helper, for the
 * ask and message cells, which are not derived from it.
 */
#include "account/QVKPersonalVIPTableViewCell.h"

#include "core/Look.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace qv {

QVKPersonalVIPTableViewCell::QVKPersonalVIPTableViewCell(const std::string& name, const std::string& imageName)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, {}) {
    // The helper takes the image name before the title, the reverse of this constructor; both are
    // strings, so a mix-up would still compile.
    addIconAndTitle(*contentView(), imageName, name);
}

void QVKPersonalVIPTableViewCell::addIconAndTitle(pf::UIView& content, const std::string& imageName,
                                                  const std::string& title) {
    auto icon = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 13.5, 20, 18));
    icon->setImage(pf::UIImage::imageNamed(imageName));
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(10 + 20 + 17.5, 13.5, 100, 18));
    label->setFont(pf::UIFont::systemFontOfSize(17));
    label->setTextColor(grey(65));
    label->setTextAlignment(pf::NSTextAlignment::Left);
    label->setText(title);
    content.addSubview(icon);
    content.addSubview(label);
}

}  // namespace qv
