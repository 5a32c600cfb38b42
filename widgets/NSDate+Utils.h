// Date helpers of the chat's time labels. Server times are read as if they
// were GMT; shown through hour() (moved back eight hours) and the GMT day,
// they give back the clock time and day written in the text on a device set
// to UTC+8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace qv {

class NSDate_Utils {
public:
    NSDate_Utils() = delete;

    // The date the text denotes under the format, read in GMT.
    static std::optional<pf::Date> dateFromString(std::string_view text, std::string_view format);
    static std::optional<pf::Date> dateFromString(std::string_view text);
    static std::string dbFormatString();
    static std::string timestampFormatString();  // "yyyy-MM-dd HH:mm:ss"

    // Whole days from start to end in the device's time zone (negative when
    // end lies before start; a part day counts nothing).
    static std::int64_t daysOffsetBetweenStartDate(pf::Date start, pf::Date end);
    // The device's hour of the date moved back 8 hours, in 0-23.
    static std::int64_t hour(pf::Date date);
    static std::string stringMonthDay(pf::Date date);
    // "MM.dd" in GMT of the date, of now when none.
    static std::string dateMonthDayWithDate(std::optional<pf::Date> date);
    static std::string stringYearMonthDay(pf::Date date);
    // "yyyy-MM-dd" in GMT of the date, of now when none.
    static std::string stringYearMonthDayWithDate(std::optional<pf::Date> date);
    // "今天", "明天", "昨天", else stringYearMonthDay.
    static std::string stringYearMonthDayCompareToday(pf::Date date);
    // Days from today's GMT midnight to the date's, truncated toward zero.
    static std::int64_t daysBetweenCurrentDateAndDate(pf::Date date);
    // The GMT midnight that starts the date's GMT day (today's when none).
    static std::optional<pf::Date> dateStandardFormatTimeZeroWithDate(std::optional<pf::Date> date);
};

}  // namespace qv
