/*
 * Builds the row from the right: the amount is placed first, because the caption stands directly
 * left of wherever the amount begins.
 */
#include "shop/QVKTotalsCell.h"

#include "core/Look.h"
#include "core/MoneyText.h"
#include "shop/OrderDetailCellParts.h"
#include "widgets/OrderViews.h"

namespace qv {

QVKTotalsCell& QVKTotalsCell::init(const pf::Value& value) {
    createUI(value);
    return *this;
}

void QVKTotalsCell::createUI(const pf::Value& value) {
    // The currency sign is added only when moneyButtonLive accepts the payable sum; otherwise the
    // text stands alone.
    const bool reads = moneyButtonLive(orderPayableFen(value));
    auto amount = rightAlignedLabel((reads ? "¥ " : "") + orderPayableText(value), 18, 200, 10, 9.5, RGB(234, 111, 54));
    contentView()->addSubview(amount);
    contentView()->addSubview(orderLabel(pf::CGRectMake(amount->frame().origin.x - 45, 15, 45, 12), "实付款:", 12,
                                         pf::UIColor::blackColor()));
}

}  // namespace qv
