/*
 * Lays out a medicine's picture, name and price from the cell's current bounds, so the cell must
 * have its size before setDataDict runs. Views are added and never removed here; a reused cell has
 * to be emptied by its user first.
 */
#include "widgets/QVKMedicineCollectionViewCell.h"

#include "core/Look.h"
#include "core/NSArray+QVKarray.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/TextMetrics.h"

namespace qv {

using namespace textkit;
using pf::Value;

void QVKMedicineCollectionViewCell::setDataDict(const Value& medicine) {
    pf::CGFloat w = bounds().size.width, h = bounds().size.height;
    setBackgroundColor(pf::UIColor::whiteColor());
    // The picture ends at half the height. In a cell of 187 x 187 it is 167 x 83.5 and ends at
    // 93.5, so the name starts at 98.5 and the price fills 143.5 to 163.5.
    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 10, w - 20, h / 2 - 10));
    picture->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
    picture->setBackgroundColor(pf::UIColor::clearColor());
    Value first = NSArray_QVKarray::objectAtAt(medicine["images"], 0);
    pf::setImageWithURL(picture, textOf(first["imgUrl"]), pf::UIImage::imageNamed("pic_placeholder"));
    contentView()->addSubview(picture);
    pf::CGFloat bottom = picture->frame().origin.y + picture->frame().size.height;
    auto name = std::make_shared<pf::UILabel>(pf::CGRectMake(10, bottom + 5, w - 20, 40));
    name->setText(pf::format("%@", medicine["goodsName"]));
    name->setNumberOfLines(1);
    contentView()->addSubview(name);
    contentView()->addSubview(label(pf::CGRectMake(10, bottom + 50, 11, 11), "￥", 11, RGB(234, 111, 54)));
    // Starts at 21, where the 11-point box of the currency sign ends.
    auto price = label(pf::CGRectMake(21, bottom + 50, 100, 20), pf::format("%.2f", medicine["price"].floatValue()), 20,
                       RGB(234, 111, 54));
    contentView()->addSubview(price);
}

pf::CGSize QVKMedicineCollectionViewCell::sizeWithString(const std::string& text, double fontSize, pf::CGFloat maxX,
                                                         pf::CGFloat maxY) {
    // The text wraps within maxX, and the size is bounded by both limits.
    return pf::TextMetrics::boundingSize(text, pf::UIFont::systemFontOfSize(fontSize), {maxX, maxY});
}

}  // namespace qv
