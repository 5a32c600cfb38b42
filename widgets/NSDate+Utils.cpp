/*
 * Parses and prints dates in GMT, while the day offset and the hour come from the device's
 * calendar. The "today" and "tomorrow" labels cut both dates to their GMT midnight by printing the
 * day and parsing it again, then compare the two.
 */
#include "widgets/NSDate+Utils.h"

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"

namespace qv {

namespace {

std::string formatGMT(pf::Date date, std::string pattern) {
    pf::NSDateFormatter formatter(std::move(pattern));
    formatter.setTimeZone(pf::NSTimeZone::GMT());
    return formatter.stringFromDate(date);
}

}  // namespace

std::optional<pf::Date> NSDate_Utils::dateFromString(std::string_view text, std::string_view format) {
    pf::NSDateFormatter formatter{std::string(format)};
    formatter.setTimeZone(pf::NSTimeZone::timeZoneForSecondsFromGMT(0));
    return formatter.dateFromString(text);
}

std::optional<pf::Date> NSDate_Utils::dateFromString(std::string_view text) {
    return dateFromString(text, dbFormatString());
}

std::string NSDate_Utils::dbFormatString() { return timestampFormatString(); }
std::string NSDate_Utils::timestampFormatString() { return "yyyy-MM-dd HH:mm:ss"; }

std::int64_t NSDate_Utils::daysOffsetBetweenStartDate(pf::Date start, pf::Date end) {
    return pf::NSCalendar::currentCalendar().components(pf::NSCalendarUnitDay, start, end).day;
}

std::int64_t NSDate_Utils::hour(pf::Date date) {
    // On a device at UTC+8, a text of 14:30 read as GMT has local hour 22, and 22 - 8 = 14. A text
    // of 20:00 falls at 4 the next morning, and 4 + 16 = 20, so the result never goes negative.
    const std::int64_t local = pf::NSCalendar::currentCalendar().component(pf::NSCalendarUnitHour, date);
    return local >= 8 ? local - 8 : local + 16;
}

std::string NSDate_Utils::stringMonthDay(pf::Date date) { return dateMonthDayWithDate(date); }

std::string NSDate_Utils::dateMonthDayWithDate(std::optional<pf::Date> date) {
    return formatGMT(date.value_or(pf::dateNow()), "MM.dd");
}

std::string NSDate_Utils::stringYearMonthDay(pf::Date date) { return stringYearMonthDayWithDate(date); }

std::string NSDate_Utils::stringYearMonthDayWithDate(std::optional<pf::Date> date) {
    return formatGMT(date.value_or(pf::dateNow()), "yyyy-MM-dd");
}

std::string NSDate_Utils::stringYearMonthDayCompareToday(pf::Date date) {
    switch (daysBetweenCurrentDateAndDate(date)) {
        case 0:
            return "今天";
        case 1:
            return "明天";
        case -1:
            return "昨天";
        default:
            return stringYearMonthDay(date);
    }
}

// Counts calendar days, not elapsed time: from 23:00 GMT today to 01:00 GMT tomorrow is two hours,
// yet the midnights lie 86400 s apart and the result is 1.
std::int64_t NSDate_Utils::daysBetweenCurrentDateAndDate(pf::Date date) {
    auto day = dateStandardFormatTimeZeroWithDate(date);
    auto today = dateStandardFormatTimeZeroWithDate(std::nullopt);
    if (!day || !today) return 0;
    return static_cast<std::int64_t>((day->seconds - today->seconds) / 86400);
}

std::optional<pf::Date> NSDate_Utils::dateStandardFormatTimeZeroWithDate(std::optional<pf::Date> date) {
    // The appended time must fit dbFormatString, and both steps must use GMT, or the result would
    // not be midnight of the same day.
    return dateFromString(stringYearMonthDayWithDate(date) + " 00:00:00");
}

}  // namespace qv
