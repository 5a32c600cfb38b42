/*
 * Lays out a fixed row: the shared icon and title on the left, and a grey hint that ends 33 points
 * from the right edge. The hint's width is measured first, because its left edge is worked out
 * from it.
 */
#include "account/QVKPersonalAskTableViewCell.h"

#include "account/AccountForms.h"
#include "account/QVKPersonalVIPTableViewCell.h"
#include "core/Look.h"
#include "platform/ui/UILabel.h"

namespace qv {

QVKPersonalAskTableViewCell::QVKPersonalAskTableViewCell()
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, {}) {
    QVKPersonalVIPTableViewCell::addIconAndTitle(*contentView(), "咨询icon copy", "咨询");
    const std::string hint = "图文、电话、视频、加号";
    const double W = screenWidth();
    double width = sizeWithString(hint, 14, W, 41.5).width;
    // With W 375 and a text 140 wide, x is 375 - 33 - 140 = 202 and the label ends at 342. The
    // measuring size and the label's font must both stay 14, or the text no longer fits its frame.
    auto label = std::make_shared<pf::UILabel>(pf::CGRectMake(W - 11 - 12 - 10 - width, 0, width, 41.5));
    label->setFont(pf::UIFont::systemFontOfSize(14));
    label->setTextColor(grey(140));
    label->setTextAlignment(pf::NSTextAlignment::Center);
    label->setText(hint);
    contentView()->addSubview(label);
}

pf::CGSize QVKPersonalAskTableViewCell::sizeWithString(const std::string& text, std::int64_t fontSize, double maxSizeX,
                                                       double maxSizeY) {
    return AccountForms::sizeWithString(text, fontSize, maxSizeX, maxSizeY);
}

}  // namespace qv
