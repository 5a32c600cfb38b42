/*
 * Lays out one order line at fixed positions: the picture on the left, the texts in a column from
 * 87.5 and the quantity at the right. The second argument serves only to count the order's lines.
 */
#include "shop/QVKdetailCell.h"

#include "core/Look.h"
#include "core/MoneyText.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "shop/OrderDetailCellParts.h"
#include "widgets/OrderViews.h"

namespace qv {

QVKdetailCell& QVKdetailCell::init(const pf::Value& line, const pf::Value& lines) {
    createUI(line, lines);
    return *this;
}

void QVKdetailCell::createUI(const pf::Value& line, const pf::Value& lines) {
    auto picture = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 10, 60, 60));
    auto placeholder = pf::UIImage::imageNamed("pic_placeholder");
    std::string url = orderText(line["imgUrl"]);
    // Without an address there is nothing to download, so the placeholder is set directly;
    // otherwise it is handed to the download along with the address.
    if (url.empty()) picture->setImage(placeholder);
    else pf::setImageWithURL(picture, url, placeholder);
    contentView()->addSubview(picture);

    std::string name = orderText(line["goodsName"]);
    // The limit leaves 10 points free at the right (87.5 + 10 = 97.5). Only the measured width is
    // used; the label stays one line, 13 high, so a long name cannot run into the package line at
    // 31.
    pf::CGSize nameSize = orderDetailTextSize(name, 12, screenWidth() - 97.5);
    auto nameLabel = orderLabel(pf::CGRectMake(87.5, 10, nameSize.width, 13), name, 12, pf::UIColor::blackColor());
    nameLabel->setNumberOfLines(1);
    contentView()->addSubview(nameLabel);
    contentView()->addSubview(orderLabel(pf::CGRectMake(87.5, 31, 25, 11), "规格:", 10, pf::UIColor::grayColor()));
    contentView()->addSubview(
        orderLabel(pf::CGRectMake(117.5, 31, 200, 11), orderText(line["standard"]), 10, pf::UIColor::grayColor()));
    contentView()->addSubview(
        orderLabel(pf::CGRectMake(87.5, 50, 200, 13), "¥" + orderText(line["price"]), 12, RGB(234, 111, 54)));
    contentView()->addSubview(
        rightAlignedLabel("X" + orderText(line["buyAmount"]), 12, screenWidth(), 11, 50, grey(140)));
    // A single line needs no divider.
    if (lines.count() >= 2) contentView()->addSubview(orderDetailSeparator(79));
}

}  // namespace qv
