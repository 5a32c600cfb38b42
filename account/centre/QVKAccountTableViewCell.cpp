/*
 * Lays out one account record entirely in its constructor: icon and note on the first line, date
 * and weekday below, the amount at the right edge. Text widths are measured first because the
 * weekday's place depends on the date's width and the amount's on its own. Nothing updates the
 * labels afterwards, so another record needs another cell.
 */
#include "account/centre/QVKAccountTableViewCell.h"

#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"

namespace qv {

using pf::Value;

std::string QVKAccountTableViewCell::iconNameForNote(const Value& note) {
    // Picture names can't be derived from the note: the last three have no "icon" ending, and 首次登录
    // maps to a picture spelled 首次登陆. The note must match a text exactly, or the general picture
    // is used.
    static const std::pair<const char*, const char*> icons[] = {
        {"咨询支出", "咨询支出icon"}, {"义诊评价", "义诊评价icon"}, {"众包评价", "众包评价icon"},
        {"付费评价", "付费评价icon"}, {"Qel币退费", "Qel币退费"},   {"首次登录", "首次登陆"},
        {"注册赠送", "注册赠送"},
    };
    for (const auto& [text, image] : icons)
        if (note == text) return image;
    return "Rectangle 196";
}

std::string QVKAccountTableViewCell::WeekFromDate(const std::string& text) {
    auto parts = pf::componentsSeparatedByString(text, "-");
    // Parts missing from the text count as 0 instead of being read past the end.
    auto part = [&](std::size_t i) { return i < parts.size() ? Value(parts[i]).integerValue() : 0; };
    pf::NSDateComponents c;
    c.year = part(0);
    c.month = part(1);
    c.day = part(2);
    pf::NSCalendar calendar;
    auto date = calendar.dateFromComponents(c);
    if (!date) return {};
    static const char* names[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    // NSCalendar numbers weekdays from 1 for Sunday, so a Friday is 6 and takes names[5], 星期五. No
    // date, or a number outside 1 to 7, gives an empty text.
    std::int64_t weekday = calendar.component(pf::NSCalendarUnitWeekday, *date);
    return weekday >= 1 && weekday <= 7 ? names[weekday - 1] : "";
}

pf::CGSize QVKAccountTableViewCell::sizeWithString(const std::string& text, int fontSize, pf::CGFloat maxSizeX,
                                                   pf::CGFloat maxSizeY) {
    return pf::TextMetrics::boundingSize(text, pf::UIFont::systemFontOfSize(fontSize), {maxSizeX, maxSizeY});
}

QVKAccountTableViewCell::QVKAccountTableViewCell(const Value& dict)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default) {
    setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    pf::CGFloat screenW = screenWidth();

    icon_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 10, 16, 16));
    icon_->setImage(pf::UIImage::imageNamed(iconNameForNote(dict["trans_note"])));
    contentView()->addSubview(icon_);

    note_ = std::make_shared<pf::UILabel>(pf::CGRectMake(10 + 16 + 7, 10, 50, 16));
    note_->setFont(pf::UIFont::systemFontOfSize(12));
    note_->setTextColor(grey(65));
    note_->setText(pf::format("%@", dict["trans_note"]));
    contentView()->addSubview(note_);

    std::string fullDate = dict["trans_date"].description();
    // Keeps the ten characters of "yyyy-MM-dd" and the one after them. Shorter texts are kept
    // whole, as the cut needs an index within the text.
    std::string day = pf::utf16Length(fullDate) < 11 ? fullDate : pf::substringToIndex(fullDate, 11);
    pf::CGSize daySize = sizeWithString(day, 10, screenW, 100);
    date_ = std::make_shared<pf::UILabel>(pf::CGRectMake(10, 10 + 16 + 9, daySize.width, daySize.height));
    date_->setFont(pf::UIFont::systemFontOfSize(10));
    date_->setTextColor(grey(140));
    date_->setText(day);
    contentView()->addSubview(date_);

    // Follows the date with a gap of 10: a date 60 wide puts the weekday at x 80. The 35 is the
    // date's own 10 + 16 + 9.
    week_ = std::make_shared<pf::UILabel>(pf::CGRectMake(10 + daySize.width + 10, 35, 30, daySize.height));
    week_->setFont(pf::UIFont::systemFontOfSize(10));
    week_->setTextColor(grey(140));
    week_->setText(WeekFromDate(day));
    contentView()->addSubview(week_);

    std::string amount = pf::format("%@", dict["trans_amount"]);
    // Measured at the label's own font size, so the text ends 10 points from the right edge: on a
    // 375-point screen a width of 40 starts at 325.
    pf::CGFloat amountW = sizeWithString(amount, 20, screenW, 53.5).width;
    amount_ = std::make_shared<pf::UILabel>(pf::CGRectMake(screenW - 10 - amountW, 0, amountW, 53.5));
    amount_->setFont(pf::UIFont::systemFontOfSize(20));
    amount_->setTextColor(dict["trans_amount"].doubleValue() < 0 ? RGB(247, 108, 108) : RGB(85, 161, 238));
    amount_->setText(amount);
    contentView()->addSubview(amount_);
}

}  // namespace qv
