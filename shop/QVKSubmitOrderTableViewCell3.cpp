/*
 * Shows the invoice label with a switch and forwards each change of the switch to the delegate.
 * init builds the row, and the owner sets the state through setIsOpen.
 */
#include "shop/QVKSubmitOrderTableViewCell3.h"

#include "core/Look.h"
#include "shop/ShopMoney.h"

namespace qv {

QVKSubmitOrderTableViewCell3::QVKSubmitOrderTableViewCell3()
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {}

std::shared_ptr<QVKSubmitOrderTableViewCell3> QVKSubmitOrderTableViewCell3::init() {
    auto cell = std::make_shared<QVKSubmitOrderTableViewCell3>();
    cell->contentView()->addSubview(fittedLabel("发票信息", {10, 11.5}, grey(65)));
    cell->sw_ = std::make_shared<pf::UISwitch>(pf::CGRectMake(screenWidth() - 60, 5, 50, 20));
    cell->sw_->setTintColor(grey(242));
    cell->sw_->setThumbTintColor(RGB(77, 187, 254));
    cell->sw_->setAccessibilityLabel("发票信息");
    // The cell owns the switch and the switch keeps this action, so a strong capture would form a
    // cycle and the cell would never be freed.
    std::weak_ptr<QVKSubmitOrderTableViewCell3> weak = cell;
    cell->sw_->addTarget(
        cell, "switchIsChanged:",
        [weak](const auto&) {
            if (auto c = weak.lock()) c->switchIsChanged();
        },
        pf::UIControlEventValueChanged);
    cell->contentView()->addSubview(cell->sw_);
    return cell;
}

// Needs a cell made by init, since the switch is null before that.
void QVKSubmitOrderTableViewCell3::setIsOpen(bool open) {
    isOpen_ = open;
    sw_->setOn(open);
}

// Leaves isOpen_ as it was; only setIsOpen changes it.
void QVKSubmitOrderTableViewCell3::switchIsChanged() {
    if (auto d = delegate_.lock()) d->swichChange(*this, sw_);
}

}  // namespace qv
