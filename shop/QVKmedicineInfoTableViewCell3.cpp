/*
 * Builds the service row once, in the constructor, as a chain from left to right: mark, note,
 * mark, note. Each x after the first comes from the right edge of the piece before, so a piece
 * must be sized before the next is placed.
 */
#include "shop/QVKmedicineInfoTableViewCell3.h"

#include "core/Look.h"

namespace qv {

namespace {

std::shared_ptr<pf::UIImageView> mark(const char* image, pf::CGFloat x, pf::CGFloat y) {
    // The frame gives only the origin; sizeToFit then supplies the picture's size, which
    // CGRectGetMaxX needs in the constructor.
    auto view = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed(image));
    view->setFrame(pf::CGRectMake(x, y, 0, 0));
    view->sizeToFit();
    return view;
}

std::shared_ptr<pf::UILabel> note(const char* text, pf::CGFloat x, pf::CGFloat y) {
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(x, y, 0, 0));
    label->setText(text);
    label->setFont(pf::UIFont::systemFontOfSize(14));
    label->setTextColor(grey(140));
    label->setNumberOfLines(1);
    label->sizeToFit();
    return label;
}

}  // namespace

QVKmedicineInfoTableViewCell3::QVKmedicineInfoTableViewCell3() {
    auto genuine = mark("正", 14.5, 13);
    contentView()->addSubview(genuine);
    pf::CGFloat top = genuine->frame().origin.y;
    auto genuineNote = note("正品保证", pf::CGRectGetMaxX(genuine->frame()) + 5.5, top);
    contentView()->addSubview(genuineNote);
    // The second mark sits 2 points below the shared top, at 15 when the others are at 13.
    auto delivery = mark("包邮", pf::CGRectGetMaxX(genuineNote->frame()) + 17, top + 2);
    contentView()->addSubview(delivery);
    contentView()->addSubview(note("满100元包邮", pf::CGRectGetMaxX(delivery->frame()) + 4.5, top));
}

}  // namespace qv
