#include "shop/QVKmedicineInfoTableViewCell5.h"

#include "core/Look.h"

namespace qv {

QVKmedicineInfoTableViewCell5::QVKmedicineInfoTableViewCell5() {
    auto shape = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed("Shape"));
    shape->setFrame(pf::CGRectMake(15, 13, 0, 0));
    shape->sizeToFit();
    contentView()->addSubview(shape);
    auto title = std::make_shared<pf::UILabel>(
        pf::CGRectMake(pf::CGRectGetMaxX(shape->frame()) + 10, shape->frame().origin.y - 2, 0, 0));
    title->setText("规格参数");
    title->setNumberOfLines(1);
    // Sized before its font is set, so the label keeps the default font's width.
    title->sizeToFit();
    title->setTextColor(grey(65));
    title->setFont(pf::UIFont::systemFontOfSize(14));
    contentView()->addSubview(title);
}

}  // namespace qv
