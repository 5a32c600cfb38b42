// Relative times, ages and date helpers of AllMethod.
#include "core/AllMethod.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/Text.h"

namespace qv {

// Words a timestamp relative to now, turns a birthday into an age, and shifts or parses dates. The
// functions that return text give an empty string for input they cannot parse, and those that
// return a Value give an empty one, so callers test the result instead of catching errors.
std::string AllMethod::getTimeSpace(std::string_view time) {
    auto then = pf::NSDateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(time);
    if (!then) return "";
    const double s = pf::wallClockNow() - then->seconds;
    // A time still in the future makes s negative and is worded as just now too.
    if (s < 60) return "刚刚";
    if (s < 3600) return pf::format("%d分钟前", static_cast<int>(s / 60));
    if (s < 86400) return pf::format("%d小时前", static_cast<int>(s / 3600));
    // Counts full spans of 86400 seconds, not midnights passed: 100000 seconds give 1, 200000 give
    // 2.
    const int days = static_cast<int>(s / 86400);
    if (days == 1) return "昨天";
    if (days == 2) return "前天";
    return pf::format("%d天前", days);
}

std::string AllMethod::ageWithDateOfBirthday(const pf::Value& birthday) {
    if (!birthday.isString() || birthday.str().empty()) return "";
    auto born = pf::NSDateFormatter("yyyy-MM-dd").dateFromString(birthday.str());
    if (!born) return "";
    const unsigned units = pf::NSCalendarUnitYear | pf::NSCalendarUnitMonth | pf::NSCalendarUnitDay;
    auto calendar = pf::NSCalendar::currentCalendar();
    pf::NSDateComponents b = calendar.components(units, *born);
    pf::NSDateComponents t = calendar.components(units, pf::dateNow());
    std::int64_t age = t.year - b.year;
    // Takes a year off until the birthday is reached: born 1990-05-20, the age is 33 on 2024-05-19
    // and 34 a day later.
    if (!(t.month > b.month || (t.month == b.month && t.day >= b.day))) --age;
    return pf::format("%ld岁", age);
}

pf::Value AllMethod::getPriousDateFromDate(const pf::Value& date, std::int64_t hours) {
    if (!date.isDate()) return {};
    return pf::Value(
        pf::NSCalendar::currentCalendar().dateByAddingUnit(pf::NSCalendarUnitHour, hours, date.dateValue()));
}

pf::Value AllMethod::convertDateFromString(const pf::Value& text) {
    // The length check protects the cut to ten characters below, which drops a time of day after
    // the date.
    if (!text.isString() || text.count() < 10) return {};
    auto date = pf::NSDateFormatter("yyyy-MM-dd").dateFromString(pf::substringToIndex(text.str(), 10));
    return date ? pf::Value(*date) : pf::Value();
}

}  // namespace qv
