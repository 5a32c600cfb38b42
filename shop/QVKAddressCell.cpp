/*
 * Fills an order detail cell with a caption and, beside it, the address in a label sized to its
 * measured text.
 */
#include "shop/QVKAddressCell.h"

#include "core/Look.h"
#include "core/MoneyText.h"
#include "shop/OrderDetailCellParts.h"
#include "widgets/OrderViews.h"

namespace qv {

QVKAddressCell& QVKAddressCell::init(const pf::Value& value) {
    createUI(value);
    return *this;
}

void QVKAddressCell::createUI(const pf::Value& value) {
    contentView()->addSubview(orderLabel(pf::CGRectMake(10, 11, 55, 12), "收货地址:", 12, grey(140)));
    std::string address = orderText(value);
    // The 80 is the label's left edge of 70 plus 10 free at the right: 240 on a screen 320 wide.
    pf::CGSize size = orderDetailTextSize(address, 12, screenWidth() - 80);
    auto label = orderLabel(pf::CGRectMake(70, 11, size.width, size.height), address, 12, grey(65));
    // Zero lifts the line limit; a label otherwise shows one line.
    label->setNumberOfLines(0);
    contentView()->addSubview(label);
}

}  // namespace qv
