/*
 * Builds the small views and the payable figure that the order detail's cells use. Text is
 * measured first and the measured size becomes the label's frame. A total goes from a raw value to
 * fen, gets its freight added, and only then becomes text.
 */
#include "shop/OrderDetailCellParts.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/MoneyText.h"
#include "platform/ui/TextMetrics.h"
#include "widgets/OrderViews.h"

namespace qv {

std::shared_ptr<pf::UIImageView> orderDetailSeparator(pf::CGFloat y) {
    auto line = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, y, screenWidth(), 0.5));
    line->setImage(pf::UIImage::imageNamed("Line"));
    return line;
}

pf::CGSize orderDetailTextSize(const std::string& text, double fontSize, pf::CGFloat width) {
    return pf::TextMetrics::boundingSize(text, pf::UIFont::systemFontOfSize(fontSize),
                                         pf::CGSizeMake(width, pf::TextMetrics::kUnlimited));
}

std::shared_ptr<pf::UILabel> rightAlignedLabel(const std::string& text, double fontSize, pf::CGFloat measureWidth,
                                               pf::CGFloat margin, pf::CGFloat y, const pf::UIColor& color) {
    pf::CGSize size = orderDetailTextSize(text, fontSize, measureWidth);
    // The measured width fixes the left edge: on a screen 320 wide, with margin 10 and text 50
    // wide, x is 260 and the right edge 310.
    return orderLabel(pf::CGRectMake(screenWidth() - margin - size.width, y, size.width, size.height), text, fontSize,
                      color);
}

std::optional<Fen> orderPayableFen(const pf::Value& goodsTotal) {
    if (goodsTotal.isNilOrNull()) return orderFreightFen(0);
    std::optional<Fen> goods = payableFen(goodsTotal);
    // An unreadable total stays nullopt here, unlike a missing one, which the line above turns
    // into zero goods plus freight.
    return goods ? addFen(goods, orderFreightFen(*goods)) : std::nullopt;
}

std::string orderPayableText(const pf::Value& goodsTotal) {
    return moneyFigureText(orderPayableFen(goodsTotal), oneDecimalYuan);
}

}  // namespace qv
