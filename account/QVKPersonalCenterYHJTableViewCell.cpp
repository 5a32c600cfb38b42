/*
 * Builds three title-and-value columns from the account data and reports taps on the titles. Each
 * title button gets a running tag, and buttionAction turns that tag back into the index passed to
 * the block. The block may be set after construction, as it is looked up only when a tap arrives.
 */
#include "account/QVKPersonalCenterYHJTableViewCell.h"

#include <algorithm>

#include "account/AccountForms.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"

namespace qv {

QVKPersonalCenterYHJTableViewCell::QVKPersonalCenterYHJTableViewCell(const pf::Value& dict)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, {}) {
    const double W = screenWidth();
    struct Column {
        const char* title;
        // The x is the column's left edge: on a 375-wide screen the columns start at 17, 140.75
        // and 264.5. The width is only a minimum.
        double x, width;
        std::string value;
    } columns[] = {
        {"Qel币", 17, 35, pf::format("%.1f", dict["lb"]["balance"].floatValue())},
        {"积分", 0.33 * W + 17, 35, pf::format("%.1f", dict["jf"]["balance"].floatValue())},
        {"优惠券", 0.66 * W + 17, 55, pf::format("%ld", dict["yhj"].integerValue())},
    };
    // Tags count up from here in column order, so reordering the columns changes which index the
    // block receives. The base must stay one above the 10000 that buttionAction subtracts.
    std::int64_t tag = 10001;
    for (const Column& c : columns) {
        auto button = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        button->setTitle(std::string(c.title), pf::UIControlStateNormal);
        button->setTitleColor(grey(140), pf::UIControlStateNormal);
        button->titleLabel()->setFont(pf::UIFont::systemFontOfSize(17));
        // A column is at least as wide as its title ("Qel币" needs more than its 35 points).
        const double width = std::max(c.width, button->sizeThatFits(pf::CGSizeZero).width);
        button->setFrame(pf::CGRectMake(c.x, 10, width, 32));
        button->setTag(tag++);
        button->addTarget(pf::action(*this, "buttionAction:",
                                     [this](const std::shared_ptr<pf::NSObject>& sender) { buttionAction(sender); }),
                          pf::UIControlEventTouchUpInside);
        contentView()->addSubview(button);

        pf::CGSize size = sizeWithString(c.value, 17, W, 32);
        // Placed after the width really used, not the table's minimum: a title that needs 50
        // points at x 17 puts its value at 69.5.
        auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(c.x + width + 2.5, 10, size.width, size.height));
        label->setTextColor(RGB(98, 188, 121));
        label->setFont(pf::UIFont::systemFontOfSize(17));
        label->setTextAlignment(pf::NSTextAlignment::Center);
        label->setText(c.value);
        contentView()->addSubview(label);
        values_.push_back(label);
    }
}

void QVKPersonalCenterYHJTableViewCell::buttionAction(const std::shared_ptr<pf::NSObject>& sender) {
    auto button = std::dynamic_pointer_cast<pf::UIView>(sender);
    // The second button has tag 10002 and so yields "2". Without a block, or with a sender that is
    // not a view, the tap does nothing.
    if (block_ && button) block_(pf::format("%ld", button->tag() - 10000));
}

pf::CGSize QVKPersonalCenterYHJTableViewCell::sizeWithString(const std::string& text, std::int64_t fontSize,
                                                             double maxSizeX, double maxSizeY) {
    return AccountForms::sizeWithString(text, fontSize, maxSizeX, maxSizeY);
}

}  // namespace qv
