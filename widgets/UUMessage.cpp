/*
 * Fills a chat message from its dictionary and works out its time texts. setWithDict copies the
 * common fields, then those that belong to the message's type, and turns the raw time into display
 * text through changeTheDateString. minuteOffSetStart parses raw times, so it needs the
 * dictionary's time text and not strTime, which holds the display text by then.
 */
#include "widgets/UUMessage.h"

#include <cmath>

#include "core/AllMethod.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/Text.h"
#include "widgets/NSDate+Utils.h"

namespace qv {

namespace {

constexpr std::size_t kTimeLength = 19;  // "yyyy-MM-dd HH:mm:ss"

std::optional<pf::Date> readTime(std::string_view text) {
    return NSDate_Utils::dateFromString(pf::substringToIndex(text, kTimeLength), NSDate_Utils::timestampFormatString());
}

}  // namespace

void UUMessage::setWithDict(const pf::Value& dict) {
    strIcon = dict["strIcon"].stringValue();
    strName = dict["strName"].stringValue();
    strId = dict["strId"].stringValue();
    strTime = changeTheDateString(dict["strTime"].stringValue());
    from = dict["from"].intValue();
    switch (dict["type"].integerValue()) {
        case UUMessageTypeVoice:
            type = UUMessageTypeVoice;
            voice = dict["voice"];
            strVoiceTime = dict["strVoiceTime"].stringValue();
            break;
        case UUMessageTypePicture:
            type = UUMessageTypePicture;
            // A string here is the picture's address: it is kept in strPhotoUrl, and picture holds
            // a placeholder image for the row to show until the download arrives.
            if (dict["picture"].isString()) {
                strPhotoUrl = dict["picture"].str();
                picture = pf::UIImage::imageNamed("pic_place");
            } else {
                picture = dict["picture"].objectAs<pf::UIImage>();
            }
            break;
        case UUMessageTypeText:
            type = UUMessageTypeText;
            strContent = dict["strContent"].stringValue();
            break;
        // An unknown type leaves type as it was, which is text in a new object, and fills in no
        // content.
        default:
            break;
    }
}

std::string UUMessage::changeTheDateString(std::string_view text) const {
    const std::string s = pf::substringToIndex(text, kTimeLength);
    auto date = readTime(s);
    if (!date) return s;
    const auto calendar = pf::NSCalendar::currentCalendar();
    std::string day;
    // The year is compared first, so on 1 January a message from 31 December gets its full date,
    // not a day name.
    if (calendar.component(pf::NSCalendarUnitYear, *date) ==
        calendar.component(pf::NSCalendarUnitYear, pf::dateNow())) {
        const std::int64_t n = NSDate_Utils::daysOffsetBetweenStartDate(*date, pf::dateNow());
        if (n == 0) return AllMethod::getTimeSpace(s);
        day = n > 2 ? NSDate_Utils::stringMonthDay(*date) : NSDate_Utils::stringYearMonthDayCompareToday(*date);
    } else {
        day = NSDate_Utils::stringYearMonthDay(*date);
    }
    const std::int64_t h = NSDate_Utils::hour(*date);
    // At 20:05, h is 20: past 18, so 晚上, and 20 - 12 gives "08". At 09:00 the hour stays "09" with
    // 上午.
    const char* period = h <= 4 ? "早上" : h <= 11 ? "上午" : h <= 18 ? "下午" : "晚上";
    const std::string hourText = pf::format("%02d", h <= 11 ? h : h - 12);
    return pf::format("%@ %@ %@:%02d", day, period, hourText, calendar.component(pf::NSCalendarUnitMinute, *date));
}

void UUMessage::minuteOffSetStart(const std::optional<std::string>& start, const std::string& end) {
    if (!start) {
        showDateLabel = true;
        return;
    }
    // The gap counts in either direction and must exceed 300 s: 10:00:00 to 10:05:00 shows no
    // label, 10:05:01 does.
    auto a = readTime(*start), b = readTime(end);
    // A time that cannot be read gets its own label.
    showDateLabel = !a || !b || std::fabs(b->seconds - a->seconds) > 300;
}

}  // namespace qv
