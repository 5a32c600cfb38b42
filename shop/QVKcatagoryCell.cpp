/*
 * Each call adds another marker view above the earlier ones; leftView_ keeps the latest.
 */
#include "shop/QVKcatagoryCell.h"

namespace qv {

void QVKcatagoryCell::setLeftViewcolor(const pf::UIColor& colour) {
    leftView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 14.25, 3, 11));
    leftView_->setBackgroundColor(colour);
    contentView()->addSubview(leftView_);
}

}  // namespace qv
