/*
 * Builds a coupon row from one record: initWithDict clears the cell, lays down the card picture
 * and puts the amount, the kind and the validity line on it. The end date passes through
 * displayEndDate first, so the text on the card is the same string that compareDate checks against
 * today. The cell can also be filled by name, through the selector "initWithDict:".
 */
#include "widgets/QVKYouHuiQuanTableViewCell.h"

#include "core/Look.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"

namespace qv {

using pf::Value;

QVKYouHuiQuanTableViewCell::QVKYouHuiQuanTableViewCell() : pf::UITableViewCell(pf::UITableViewCellStyle::Default) {}

QVKYouHuiQuanTableViewCell::QVKYouHuiQuanTableViewCell(const Value& dict) : QVKYouHuiQuanTableViewCell() {
    initWithDict(dict);
}

int QVKYouHuiQuanTableViewCell::compareDate(const std::string& first, const std::string& second) {
    pf::NSDateFormatter f("yyyy-MM-dd");
    auto a = f.dateFromString(first), b = f.dateFromString(second);
    // A text that does not parse counts as equal, so a coupon without a readable end date is not
    // shown as expired.
    if (!a || !b || a->seconds == b->seconds) return 0;
    return a->seconds < b->seconds ? 1 : -1;
}

std::string QVKYouHuiQuanTableViewCell::displayEndDate(const Value& endDate) {
    std::string text = endDate.description();
    // "25/03/09" gives three parts and becomes "2025-03-09", the format compareDate reads.
    // "2025-03-09" has no slash, stays one part and is returned unchanged.
    auto parts = pf::componentsSeparatedByString(text, "/");
    if (parts.size() < 3) return text;
    return pf::format("%@-%@-%@", pf::format("20%@", parts[0]), parts[1], parts[2]);
}

void QVKYouHuiQuanTableViewCell::initWithDict(const Value& dict) {
    // The loop walks a copy, because removing a view changes the list itself. Without this
    // clearing, filling a cell a second time would stack a new card on the old one.
    for (auto& v : std::vector(contentView()->subviews())) v->removeFromSuperview();
    setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    setBackgroundColor(pf::UIColor::clearColor());
    pf::CGFloat cardW = screenWidth() - 19;

    card_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(9.5, 7.5, cardW, 70));
    card_->setImage(pf::UIImage::imageNamed("优惠券"));
    card_->layer()->cornerRadius = cardW / 50;
    card_->setClipsToBounds(true);
    contentView()->addSubview(card_);

    std::string amount = pf::format("%@", dict["balance"]);
    pf::UIFont amountFont = pf::UIFont::systemFontOfSize(30);
    pf::CGFloat textW = pf::TextMetrics::widthOfText(amount, amountFont);
    // The currency sign is 19 wide and ends where the amount begins. Adding 10 here therefore
    // centres the two together, to within half a point, in the left 33% of the card.
    pf::CGFloat amountX = (0.33 * cardW - textW) / 2 + 10;
    monLable_ = std::make_shared<pf::UILabel>(pf::CGRectMake(amountX, 17, textW, 36));
    monLable_->setText(amount);
    monLable_->setFont(amountFont);
    monLable_->setTextColor(pf::UIColor::whiteColor());
    card_->addSubview(monLable_);

    auto yuan = std::make_shared<pf::UILabel>(pf::CGRectMake(amountX - 19, 17 + 18 - 6, 19, 19));
    yuan->setText("￥");
    yuan->setFont(pf::UIFont::systemFontOfSize(19));
    yuan->setTextColor(pf::UIColor::whiteColor());
    card_->addSubview(yuan);

    kindLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(cardW * 0.4, 15, cardW * 0.6 - 15, 18));
    kindLabel_->setText("优惠券");
    kindLabel_->setFont(pf::UIFont::systemFontOfSize(15));
    kindLabel_->setTextColor(pf::UIColor::darkGrayColor());
    kindLabel_->setTextAlignment(pf::NSTextAlignment::Right);
    card_->addSubview(kindLabel_);

    std::string endDate = displayEndDate(dict["end_date"]);
    validity_ = std::make_shared<pf::UILabel>(pf::CGRectMake(cardW * 0.4, 32, cardW * 0.6 - 15, 15));
    validity_->setText(pf::format("有效期至%@", endDate));
    validity_->setFont(pf::UIFont::systemFontOfSize(12));
    validity_->setTextColor(RGB(247, 108, 108));
    validity_->setTextAlignment(pf::NSTextAlignment::Right);
    card_->addSubview(validity_);

    std::string today = pf::NSDateFormatter("yyyy-MM-dd").stringFromDate(pf::dateNow());
    // -1 means today is later than the end date. On the last day itself the result is 0 and the
    // coupon keeps its normal look. The amount stays white either way.
    if (compareDate(today, endDate) == -1) {
        card_->setImage(pf::UIImage::imageNamed("优惠券过期"));
        kindLabel_->setTextColor(grey(140));
        validity_->setTextColor(grey(140));
    }
}

bool QVKYouHuiQuanTableViewCell::respondsToSelector(std::string_view selector) const {
    return selector == "initWithDict:" || pf::UITableViewCell::respondsToSelector(selector);
}

Value QVKYouHuiQuanTableViewCell::performSelector(std::string_view selector, const std::vector<Value>& args) {
    if (selector == "initWithDict:") {
        // A call without arguments fills the cell from an empty Value.
        initWithDict(args.empty() ? Value() : args.front());
        return {};
    }
    return pf::UITableViewCell::performSelector(selector, args);
}

}  // namespace qv
