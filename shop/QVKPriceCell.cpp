/*
 * Draws two caption and figure rows from a single value, the goods total. The freight is not read
 * from the order but worked out here from that total, in fen.
 */
#include "shop/QVKPriceCell.h"

#include "core/Look.h"
#include "core/MoneyText.h"
#include "platform/foundation/Format.h"
#include "shop/OrderDetailCellParts.h"
#include "widgets/OrderViews.h"

namespace qv {

QVKPriceCell& QVKPriceCell::init(const pf::Value& value) {
    createUI(value);
    return *this;
}

void QVKPriceCell::createUI(const pf::Value& value) {
    const pf::UIColor orange = RGB(234, 111, 54);
    contentView()->addSubview(orderLabel(pf::CGRectMake(10, 9.5, 50, 12), "商品总额", 12, grey(140)));
    contentView()->addSubview(orderLabel(pf::CGRectMake(35, 31.5, 50, 12), "运费", 12, grey(140)));
    // A total that is not an amount to pay is said, never echoed.
    const bool reads = moneyButtonLive(orderPayableFen(value));
    contentView()->addSubview(
        rightAlignedLabel(reads ? "¥" + orderText(value) : std::string(kAmountUnreadable), 12, 200, 10, 9.5, orange));
    contentView()->addSubview(orderDetailSeparator(55.5));
    // This row is drawn even when the total above is replaced by kAmountUnreadable; fenOrZero
    // supplies the figure the freight is worked out from.
    contentView()->addSubview(
        rightAlignedLabel("¥" + oneDecimalYuan(orderFreightFen(fenOrZero(value))), 12, 200, 10, 31.5, orange));
}

}  // namespace qv
