// The Gregorian calendar in a time zone: the components of a date, dates
// from components, calendar arithmetic ("one day later" keeps the clock time
// across a daylight-saving change, "24 hours later" does not) and "today" by
// the application's clock, so that the virtual clock drives it in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <unicode/uversion.h>

#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace pf {

// The phone's unit flags, combinable with |.
enum NSCalendarUnit : unsigned {
    NSCalendarUnitYear = 1u << 2,
    NSCalendarUnitMonth = 1u << 3,
    NSCalendarUnitDay = 1u << 4,
    NSCalendarUnitHour = 1u << 5,
    NSCalendarUnitMinute = 1u << 6,
    NSCalendarUnitSecond = 1u << 7,
    NSCalendarUnitWeekday = 1u << 9,
};

inline constexpr std::int64_t NSDateComponentUndefined = INT64_MAX;

struct NSDateComponents {
    std::int64_t year = NSDateComponentUndefined;
    std::int64_t month = NSDateComponentUndefined;  // 1-12
    std::int64_t day = NSDateComponentUndefined;
    std::int64_t hour = NSDateComponentUndefined;
    std::int64_t minute = NSDateComponentUndefined;
    std::int64_t second = NSDateComponentUndefined;
    std::int64_t weekday = NSDateComponentUndefined;  // 1 Sunday ... 7 Saturday
};

class NSCalendar {
public:
    // Gregorian in the device's time zone and locale.
    static NSCalendar currentCalendar() { return NSCalendar(); }
    NSCalendar();
    explicit NSCalendar(NSTimeZone tz);

    void setTimeZone(NSTimeZone tz);
    const NSTimeZone& timeZone() const { return timeZone_; }

    // The asked units of a date; the others stay undefined.
    NSDateComponents components(unsigned units, Date d) const;
    std::int64_t component(NSCalendarUnit unit, Date d) const;
    // The difference from one date to another in the asked units, the
    // largest unit first; negative when `to` lies before `from`. A part of
    // the smallest unit counts nothing.
    NSDateComponents components(unsigned units, Date from, Date to) const;
    // The date of the defined components (the others taken from
    // 1970-01-01 00:00:00 in the calendar's zone); values out of range roll
    // over (month 13 is January of the next year).
    std::optional<Date> dateFromComponents(const NSDateComponents& c) const;
    // Adds each defined component (weekday ignored), largest first.
    Date dateByAddingComponents(const NSDateComponents& c, Date d) const;
    Date dateByAddingUnit(NSCalendarUnit unit, std::int64_t value, Date d) const;

    Date startOfDayForDate(Date d) const;
    bool isDateInToday(Date d) const;
    bool isDate(Date a, Date inSameDayAs) const;

private:
    std::unique_ptr<icu::Calendar> make() const;
    NSTimeZone timeZone_;
    NSLocale locale_;
    // Made once per zone; each operation works on a clone, so a calendar
    // may be shared between threads.
    std::shared_ptr<const icu::Calendar> prototype_;
};

}  // namespace pf
