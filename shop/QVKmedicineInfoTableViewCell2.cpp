/*
 * Stacks the medicine's name over its price, each label placed from the frame of the one before,
 * so a longer name pushes the whole price line down.
 */
#include "shop/QVKmedicineInfoTableViewCell2.h"

#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/ui/TextMetrics.h"

namespace qv {

using pf::Value;

std::shared_ptr<QVKmedicineInfoTableViewCell2> QVKmedicineInfoTableViewCell2::cellWithDict(const Value& dict) {
    auto cell = std::make_shared<QVKmedicineInfoTableViewCell2>();
    cell->initWithDict(dict);
    return cell;
}

void QVKmedicineInfoTableViewCell2::initWithDict(const Value& dict) {
    pf::CGFloat W = screenWidth();
    const pf::UIColor priceColour = RGB(234, 111, 54);
    std::string name = dict["goodsName"].stringValue();
    pf::UIFont nameFont = pf::UIFont::systemFontOfSize(17);
    // The width is capped at 328 on a 375-point screen, while 10000 leaves the height practically
    // free. The label's line count of 0 lets it wrap to the height measured here.
    pf::CGSize nameSize = pf::TextMetrics::boundingSize(name, nameFont, pf::CGSizeMake(W - 47, 10000));
    auto nameLabel = std::make_shared<pf::UILabel>(pf::CGRectMake(13, 14, nameSize.width, nameSize.height));
    nameLabel->setText(name);
    nameLabel->setFont(nameFont);
    nameLabel->setTextColor(grey(65));
    nameLabel->setNumberOfLines(0);
    contentView()->addSubview(nameLabel);

    // Sits 12 points under the name: a name 21 high ends at 35, which puts the sign at y = 47.
    auto currency =
        std::make_shared<pf::UILabel>(pf::CGRectMake(10, pf::CGRectGetMaxY(nameLabel->frame()) + 12, 11, 11));
    currency->setText("￥");
    currency->setFont(pf::UIFont::systemFontOfSize(11));
    currency->setTextColor(priceColour);
    contentView()->addSubview(currency);

    // Formatted to two decimals before it is measured, so 12.5 takes the width of "12.50".
    std::string price = pf::format("%.2f", dict["price"].floatValue());
    pf::UIFont priceFont = pf::UIFont::systemFontOfSize(15);
    pf::CGSize priceSize = pf::TextMetrics::sizeOfText(price, priceFont);
    auto priceLabel = std::make_shared<pf::UILabel>(pf::CGRectMake(
        pf::CGRectGetMaxX(currency->frame()), currency->frame().origin.y, priceSize.width, priceSize.height));
    priceLabel->setText(price);
    priceLabel->setFont(priceFont);
    priceLabel->setTextColor(priceColour);
    contentView()->addSubview(priceLabel);

    // Gets no text here. Its tag lets it be found later, and it starts 10 points right of the
    // price with the price's size.
    auto spacer = std::make_shared<pf::UILabel>(pf::CGRectMake(
        pf::CGRectGetMaxX(priceLabel->frame()) + 10, priceLabel->frame().origin.y, priceSize.width, priceSize.height));
    spacer->setTag(kPriceLineTag);
    spacer->setFont(priceFont);
    spacer->setTextColor(grey(140));
    contentView()->addSubview(spacer);
}

}  // namespace qv
