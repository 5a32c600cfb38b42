/*
 * Builds the freight row, with a caption on the left and the amount behind its currency sign on
 * the right. initWithTransPrice makes the labels once, and setTransPrice, which needs both, sets
 * and places the amount then and on later changes.
 */
#include "shop/QVKSubmmitOrderTableViewCell2.h"

#include "core/Look.h"
#include "shop/ShopMoney.h"

namespace qv {

QVKSubmmitOrderTableViewCell2::QVKSubmmitOrderTableViewCell2()
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {}

std::shared_ptr<QVKSubmmitOrderTableViewCell2> QVKSubmmitOrderTableViewCell2::initWithTransPrice(
    const std::string& text) {
    auto cell = std::make_shared<QVKSubmmitOrderTableViewCell2>();
    cell->contentView()->addSubview(fittedLabel("运费", {10, 11.5}, grey(140)));
    for (auto* label : {&cell->transPriceLable_, &cell->signLable_}) {
        *label = std::make_shared<pf::UILabel>();
        (*label)->setFont(pf::UIFont::systemFontOfSize(15));
        (*label)->setTextColor(RGB(234, 111, 54));
    }
    cell->signLable_->setText("￥");
    cell->contentView()->addSubview(cell->transPriceLable_);
    cell->addSubview(cell->signLable_);
    cell->setTransPrice(text);
    return cell;
}

void QVKSubmmitOrderTableViewCell2::setTransPrice(const std::string& text) {
    transPriceLable_->setText(text);
    // Measured at the labels' font size, 15. On a width of 375, a text 30 wide starts at 334.5 and
    // the sign at 316.5, so the right edge stays fixed.
    pf::CGSize size = sizeWithString(text, 15);
    transPriceLable_->setFrame(pf::CGRectMake(screenWidth() - 10.5 - size.width, 11.5, size.width, size.height));
    signLable_->setFrame(pf::CGRectMake(transPriceLable_->frame().origin.x - 18, 11.5 + 2, 10, 10));
}

}  // namespace qv
