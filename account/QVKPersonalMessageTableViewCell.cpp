/*
 * Builds the message row from the shared icon and title and, when a count is given, adds a round
 * red badge near the right edge. The count is fixed at construction, so a new number needs a new
 * cell.
 */
#include "account/QVKPersonalMessageTableViewCell.h"

#include "account/QVKPersonalVIPTableViewCell.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"

namespace qv {

QVKPersonalMessageTableViewCell::QVKPersonalMessageTableViewCell(std::optional<std::int64_t> count)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, {}) {
    QVKPersonalVIPTableViewCell::addIconAndTitle(*contentView(), "消息icon copy", "消息");
    // No value means no badge and leaves badge_ null; a count of 0 is a value and goes on.
    if (!count) return;
    const double W = screenWidth();
    badge_ = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 53.5, 13, 15, 15));
    // Half of the 15-point side, for a circle.
    badge_->layer()->cornerRadius = 7.5;
    badge_->setClipsToBounds(true);
    badge_->setBackgroundColor(RGB(247, 82, 89));
    badge_->setTextColor(pf::UIColor::whiteColor());
    badge_->setFont(pf::UIFont::systemFontOfSize(9));
    badge_->setTextAlignment(pf::NSTextAlignment::Center);
    badge_->setText(pf::format("%ld", *count));
    contentView()->addSubview(badge_);
}

}  // namespace qv
