/*
 * Builds the row for one medicine and works out its height, both from the same text measurements.
 * createUI stacks the name and the specification from 62.5 on the left and places the price
 * against the right edge. heightFor() repeats the vertical arithmetic without creating views,
 * while rowHeight() reads the built specification label. The two must agree, so a change to a
 * font, an offset or a margin on one side has to be made on the other as well.
 */
#include "shop/QVKBuyMedicineTableViewCell2.h"

#include <algorithm>

#include "core/Look.h"
#include "core/NSArray+QVKarray.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/TextMetrics.h"
#include "shop/ShopColour.h"

namespace qv {

using pf::Value;

namespace {

constexpr pf::CGFloat kMedicineRowMinimumHeight = 59.5;

// The name wraps beside the picture and the price.
pf::CGSize medicineNameSize(const std::string& name) {
    // At a screen width of 375 the name may be 195 wide, which takes it from 62.5 to 257.5; a
    // longer name adds lines and pushes the specification down.
    return pf::TextMetrics::boundingSize(name, pf::UIFont::systemFontOfSize(17),
                                         {screenWidth() - 180, pf::TextMetrics::kUnlimited});
}

pf::CGSize medicineSpecificationSize(const std::string& specification) {
    return pf::TextMetrics::sizeOfText(specification, pf::UIFont::systemFontOfSize(15));
}

}  // namespace

QVKBuyMedicineTableViewCell2::QVKBuyMedicineTableViewCell2(const Value& medicine) { createUI(medicine); }

// With a name 20 high and a specification 18 high, top is 37.5, the bottom 55.5 and the row 63.5.
// With 16 and 14 the sum is 55.5, so the minimum of 59.5 applies.
pf::CGFloat QVKBuyMedicineTableViewCell2::heightFor(const Value& medicine) {
    pf::CGFloat top = 14.5 + medicineNameSize(pf::format("%@", medicine["goodsName"])).height + 3;
    pf::CGFloat h = medicineSpecificationSize(pf::format("%@", medicine["spee"])).height;
    // The built row's specification frame, as its view gives it back (from
    // its centre), so that both ways agree to the last bit.
    pf::CGFloat centre = top + h / 2;
    return std::max<pf::CGFloat>(kMedicineRowMinimumHeight, (-h / 2 + centre) + h + 8);
}

void QVKBuyMedicineTableViewCell2::createUI(const Value& medicine) {
    pf::CGFloat W = screenWidth();
    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 14.5, 40, 40));
    Value first = NSArray_QVKarray::objectAtAt(medicine["images"], 0);
    // An imgUrl that is not a string, such as null, becomes an empty URL.
    std::string url = first["imgUrl"].isString() ? first["imgUrl"].stringValue() : std::string();
    pf::setImageWithURL(picture, url, pf::UIImage::imageNamed("pic_placeholder"));
    contentView()->addSubview(picture);

    auto name = std::make_shared<pf::UILabel>();
    name->setText(pf::format("%@", medicine["goodsName"]));
    name->setFont(pf::UIFont::systemFontOfSize(17));
    name->setTextColor(hexColour("09B173"));
    name->setNumberOfLines(0);
    pf::CGSize ns = medicineNameSize(name->text());
    name->setFrame(pf::CGRectMake(62.5, 14.5, ns.width, ns.height));
    contentView()->addSubview(name);

    auto spec = std::make_shared<pf::UILabel>();
    spec->setText(pf::format("%@", medicine["spee"]));
    spec->setFont(pf::UIFont::systemFontOfSize(15));
    spec->setTextColor(hexColour("8C8C8C"));
    pf::CGSize ss = medicineSpecificationSize(spec->text());
    spec->setFrame(pf::CGRectMake(62.5, 14.5 + ns.height + 3, ss.width, ss.height));
    // rowHeight() finds the label again by this tag.
    spec->setTag(kSpecificationTag);
    contentView()->addSubview(spec);

    auto price = std::make_shared<pf::UILabel>();
    // One decimal is shown even for a whole price: 12 reads "12.0".
    price->setText(pf::format("%.1f", medicine["price"].floatValue()));
    price->setFont(pf::UIFont::systemFontOfSize(20));
    price->setTextColor(hexColour("EA6F36"));
    pf::CGSize ps = pf::TextMetrics::sizeOfText(price->text(), price->font());
    // The right edge stays 9 from the row's edge and the bottom at 41.5, whatever the text
    // measures. At a width of 375, a price 40 by 24 starts at x 326, y 17.5, and its sign at x
    // 311, y 20.5.
    price->setFrame(pf::CGRectMake(W - 9 - ps.width, 41.5 - ps.height, ps.width, ps.height));
    contentView()->addSubview(price);

    auto sign = std::make_shared<pf::UILabel>(
        pf::CGRectMake(price->frame().origin.x - 15, price->frame().origin.y + 3, 10, 10));
    sign->setText("￥");
    sign->setFont(pf::UIFont::systemFontOfSize(10));
    sign->setTextColor(hexColour("EA6F36"));
    addSubview(sign);
}

pf::CGFloat QVKBuyMedicineTableViewCell2::rowHeight() {
    auto spec = contentView()->viewWithTag(kSpecificationTag);
    if (!spec) return kMedicineRowMinimumHeight;
    return std::max<pf::CGFloat>(kMedicineRowMinimumHeight, spec->frame().origin.y + spec->frame().size.height + 8);
}

}  // namespace qv
