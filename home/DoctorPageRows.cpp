/*
 * Builds table rows whose subviews are laid out once, in the constructor, from a record of loosely
 * typed values. Several frames depend on earlier ones: a label is measured and placed, and the
 * next takes its origin from that label's edge, so the order of creation matters. Text from the
 * record passes through textOf on its way to a label. Two rows do more than layout: the clinic
 * time row derives a weekday from a date text, and the doctor row starts a photo download and
 * leaves out its lower part when the record has no price.
 */
#include "home/DoctorPageRows.h"

#include "core/Look.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/Text.h"
#include "platform/media/UIImageView+ImageDownload.h"

namespace qv {

using namespace textkit;
using pf::Value;

QVKDoctorSpeCell::QVKDoctorSpeCell(const Value& record) : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {
    // The texts sit one level down, under "doctor", not in the record itself.
    Value doctor = record["doctor"];
    pf::CGFloat W = screenWidth();
    contentView()->addSubview(
        label(pf::CGRectMake(15, 16, W - 55, 13), "擅长:" + textOf(doctor["good_disease"]), 12, standardGrey()));
    contentView()->addSubview(
        label(pf::CGRectMake(15, 40, W - 55, 13), "简介:" + textOf(doctor["simple_desc"]), 12, standardGrey()));
}

QVKAskCell::QVKAskCell() : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {
    pf::CGFloat W = screenWidth();
    auto line = std::make_shared<pf::UIImageView>(pf::CGRectMake(15, 16, W - 30, 1));
    line->setImage(pf::UIImage::imageNamed("blueLine"));
    contentView()->addSubview(line);
    // Added after the line and filled with white, the heading hides the middle of the line, which
    // runs at y 16 inside the heading's 12 to 27. On a screen 320 wide it covers x 130 to 193.
    auto heading = label(pf::CGRectMake(W / 2 - 30, 12, 63, 15), "咨询记录", 14, appBlue());
    heading->setBackgroundColor(pf::UIColor::whiteColor());
    heading->setTextAlignment(pf::NSTextAlignment::Center);
    contentView()->addSubview(heading);
}

pf::CGFloat QVKAskNormalCell::heightForString(const Value& text, double fontSize, pf::CGFloat width) {
    // The namespace must be spelled out: a plain heightForString would find this member first and
    // call itself without end.
    return textkit::heightForString(text, fontSize, width);
}

QVKAskNormalCell::QVKAskNormalCell(const Value& record) : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {
    pf::CGFloat W = screenWidth();
    auto avatar = std::make_shared<pf::UIImageView>(pf::CGRectMake(16, 10, 30, 30));
    avatar->setImage(pf::UIImage::imageNamed("placeholder_image_user"));
    contentView()->addSubview(avatar);
    contentView()->addSubview(label(pf::CGRectMake(56, 10, W - 56, 13), "133*****67", 12, standardGrey()));
    // Measured with the same size and width as the label below; if one changes, the other must
    // follow, or the question is cut off or leaves a gap. A height of 30 puts the question at 27
    // to 57 and the date at 60.
    height_ = heightForString(record["question"], 12, W - 56);
    auto question =
        label(pf::CGRectMake(56, 27, W - 56, height_), textOf(record["question"]), 12, pf::UIColor::blackColor());
    // Zero lifts the limit of one line, so the question can wrap into the measured height.
    question->setNumberOfLines(0);
    contentView()->addSubview(question);
    contentView()->addSubview(label(pf::CGRectMake(56, pf::CGRectGetMaxY(question->frame()) + 3, W - 56, 13),
                                    textOf(record["add_date"]), 9, grey(200)));
}

// Splits the text at the hyphens, checks each part, then lets the calendar find the weekday.
// Leading zeros make no difference: "2024-02-09" and "2024-2-9" both give "星期五".
std::string QVKDocTimeTableViewCell::WeekFromDate(const std::string& date) {
    static const char* names[] = {"星期天", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    auto parts = pf::componentsSeparatedByString(date, "-");
    if (parts.size() != 3) return {};
    std::int64_t ymd[3];
    for (int i = 0; i < 3; ++i) {
        const std::string& p = parts[static_cast<std::size_t>(i)];
        // Checked before the conversion because std::stoll throws on text without digits and on
        // numbers out of range. Signs and spaces are refused here too.
        if (p.empty() || p.size() > 4 || p.find_first_not_of("0123456789") != std::string::npos) return {};
        ymd[i] = std::stoll(p);
    }
    pf::NSCalendar calendar;
    pf::NSDateComponents c;
    // Noon keeps clear of clock changes around midnight, which in some time zones remove the first
    // hour of a day.
    c.year = ymd[0], c.month = ymd[1], c.day = ymd[2], c.hour = 12;
    auto day = calendar.dateFromComponents(c);
    if (!day) return {};
    // A day out of range rolls over to another date: no such date.
    auto back = calendar.components(
        pf::NSCalendarUnitYear | pf::NSCalendarUnitMonth | pf::NSCalendarUnitDay | pf::NSCalendarUnitWeekday, *day);
    // "2023-02-30" comes back as 2 March, so the month and day differ and the answer is empty.
    if (back.year != ymd[0] || back.month != ymd[1] || back.day != ymd[2]) return {};
    // The calendar counts weekdays from 1 for Sunday, while the table starts at 0: Friday is 6 and
    // takes entry 5.
    return names[back.weekday - 1];
}

QVKDocTimeTableViewCell::QVKDocTimeTableViewCell(const Value& record)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {
    std::string weekday = WeekFromDate(textOf(record["schedule_date"]));
    std::string shown = textOf(record["show_date"]);
    // A schedule_date that can't be read costs only the brackets; show_date then stands alone.
    if (!weekday.empty()) shown = pf::format("%@(%@)", shown, weekday);
    // The date label is exactly as wide as its text, since the badge is placed from its right edge
    // and the place from the badge's. A text 80 wide ends at 90, the badge spans 102.5 to 133 and
    // the place starts at 173.5.
    pf::CGSize size = fittedSize(shown, 12);
    auto date = label(pf::CGRectMake(10, 0, size.width, 38), shown, 12, grey(65));
    contentView()->addSubview(date);
    pf::UIColor green = RGB(98, 188, 121);
    auto badge = label(pf::CGRectMake(pf::CGRectGetMaxX(date->frame()) + 12.5, 12, 30.5, 14),
                       textOf(record["schedule_time"]), 9, green);
    badge->setTextAlignment(pf::NSTextAlignment::Center);
    badge->layer()->borderWidth = 1;
    badge->layer()->borderColor = green;
    badge->layer()->cornerRadius = 30.5 / 9;
    contentView()->addSubview(badge);
    std::string place = textOf(record["schedule_place"]);
    contentView()->addSubview(
        label(pf::CGRectMake(pf::CGRectGetMaxX(badge->frame()) + 40.5, 0, fittedSize(place, 12).width, 38), place, 12,
              grey(51)));
}

QVKDocTextTableViewCell::QVKDocTextTableViewCell(const Value& record)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {
    pf::CGFloat W = screenWidth();
    auto title = label(pf::CGRectMake(12.5, 8.5, W - 109, 12), textOf(record["title"]), 12, RGB(98, 188, 121));
    contentView()->addSubview(title);
    // With fixed heights the rows fall at fixed places: the title ends at 20.5, the summary spans
    // 27.5 to 37.5 and the date starts at 47.
    auto summary = label(pf::CGRectMake(12.5, pf::CGRectGetMaxY(title->frame()) + 7, W - 109, 10),
                         textOf(record["content"]), 10, grey(140));
    contentView()->addSubview(summary);
    contentView()->addSubview(label(pf::CGRectMake(12.5, pf::CGRectGetMaxY(summary->frame()) + 9.5, W - 109, 10),
                                    textOf(record["add_date"]), 10, grey(140)));
}

QVKRecommendTableCell::QVKRecommendTableCell(const Value& record)
    : pf::UITableViewCell(pf::UITableViewCellStyle::Default, "") {
    photoUrl_ = textOf(record["upload_attachment_url"]);
    iconImage_ = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 10, 40, 40));
    contentView()->addSubview(iconImage_);
    // Needs both photoUrl_ and iconImage_, so it comes after the two are set.
    downloadImage();

    auto stars = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 54, 40, 10));
    // Without a picture name for the value the view is still added, but stays empty. With one, it
    // takes the picture's own size and is put back at 10, 54.
    if (auto name = starImageName(record["star_num"])) {
        stars->setImage(pf::UIImage::imageNamed(*name));
        stars->sizeToFit();
        stars->setFrame(pf::CGRectMake(10, 54, stars->frame().size.width, stars->frame().size.height));
    }
    contentView()->addSubview(stars);

    pf::UIColor dark = grey(51);
    auto name = fittedLabel({60.5, 10}, textOf(record["name"]), 15, dark);
    contentView()->addSubview(name);
    // Starts at the measured end of the name, and the department in turn at the end of the title,
    // so a longer name pushes both to the right.
    auto title = fittedLabel({pf::CGRectGetMaxX(name->frame()) + 5, 14}, textOf(record["title_name"]), 10, dark);
    contentView()->addSubview(title);
    contentView()->addSubview(
        fittedLabel({pf::CGRectGetMaxX(title->frame()) + 21.5, 10}, textOf(record["desc_sub"]), 10, grey(140)));
    auto hospital = fittedLabel({60.5, pf::CGRectGetMaxY(name->frame()) + 6}, textOf(record["hos_name"]), 12, grey(65));
    contentView()->addSubview(hospital);

    // Ends the short form of the row: without mincost neither the speciality nor the price is
    // built.
    if (record["mincost"].isNil()) return;
    std::string speciality = textOf(record["good_disease"]);
    // "<null>" is the text a Foundation null object gives for itself; the row shows a blank
    // instead.
    if (speciality == "<null>") speciality.clear();
    auto special =
        label(pf::CGRectMake(60.5, pf::CGRectGetMaxY(hospital->frame()) + 7, 200, 10), speciality, 10, grey(140));
    special->setNumberOfLines(1);
    contentView()->addSubview(special);
    pf::UIColor orange = RGB(234, 111, 54);
    std::string cost = textOf(record["mincost"]);
    pf::CGSize size = fittedSize(cost, 24);
    // Aligns the price to the right by its measured width, 10 from the edge. On a screen 320 wide
    // a price 40 wide starts at 270, and the currency sign fills 259 to 270.
    pf::CGFloat x = screenWidth() - 10 - size.width;
    auto price = label(pf::CGRectMake(x, 14, size.width, size.height), cost, 24, orange);
    contentView()->addSubview(price);
    contentView()->addSubview(label(pf::CGRectMake(x - 11, 14 + 5, 11, 11), "￥", 11, orange));
}

// Reads the stored address at the time of the call. setPhotoUrl only stores a new one, so this has
// to be called again for the picture to follow.
void QVKRecommendTableCell::downloadImage() {
    pf::setImageWithURL(iconImage_, photoUrl_, pf::UIImage::imageNamed("pic_placeholder"));
}

}  // namespace qv
