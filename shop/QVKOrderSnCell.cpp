/*
 * Fills one table row with a caption, the order number and a separator; init only passes the value
 * to createUI, which adds new subviews on each call, so call it once per cell.
 */
#include "shop/QVKOrderSnCell.h"

#include "core/Look.h"
#include "core/MoneyText.h"
#include "shop/OrderDetailCellParts.h"
#include "widgets/OrderViews.h"

namespace qv {

QVKOrderSnCell& QVKOrderSnCell::init(const pf::Value& value) {
    createUI(value);
    return *this;
}

void QVKOrderSnCell::createUI(const pf::Value& value) {
    contentView()->addSubview(orderLabel(pf::CGRectMake(10, 11, 55, 12), "订单编号:", 12, grey(140)));
    contentView()->addSubview(orderLabel(pf::CGRectMake(70, 11, 200, 12), orderText(value), 12, grey(65)));
    contentView()->addSubview(orderDetailSeparator(33));
}

}  // namespace qv
