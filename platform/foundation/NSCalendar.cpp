/*
 * Does calendar arithmetic by mapping the phone's date components onto ICU calendar fields. One
 * table links a unit flag, an ICU field and a struct member, and the operations loop over it
 * instead of treating units one by one. A calendar holds a prepared ICU prototype for its zone and
 * locale, and an operation clones it, sets a time or fields on the clone and reads the result.
 * Dates count seconds and ICU milliseconds, so values are converted on the way in and out.
 */
#include "platform/foundation/NSCalendar.h"

#include <unicode/calendar.h>

#include <cmath>

#include "platform/foundation/ICUSupport.h"

namespace pf {

namespace {
// One row of the table. The member pointer lets a loop read or write the matching component
// without a switch.
struct Field {
    NSCalendarUnit unit;
    UCalendarDateFields field;
    std::int64_t NSDateComponents::*member;
};

// Largest first, the order arithmetic and differences need.
constexpr Field kFields[] = {
    {NSCalendarUnitYear, UCAL_YEAR, &NSDateComponents::year},
    {NSCalendarUnitMonth, UCAL_MONTH, &NSDateComponents::month},
    {NSCalendarUnitDay, UCAL_DATE, &NSDateComponents::day},
    {NSCalendarUnitHour, UCAL_HOUR_OF_DAY, &NSDateComponents::hour},
    {NSCalendarUnitMinute, UCAL_MINUTE, &NSDateComponents::minute},
    {NSCalendarUnitSecond, UCAL_SECOND, &NSDateComponents::second},
    {NSCalendarUnitWeekday, UCAL_DAY_OF_WEEK, &NSDateComponents::weekday},
};

// ICU counts months from 0, the phone from 1.
std::int64_t toPhone(UCalendarDateFields f, int32_t v) { return f == UCAL_MONTH ? v + 1 : v; }
// The inverse of toPhone: January is 1 outside and 0 in ICU. Values are narrowed to 32 bits, the
// width of ICU's fields.
int32_t toICU(UCalendarDateFields f, std::int64_t v) { return static_cast<int32_t>(f == UCAL_MONTH ? v - 1 : v); }
}  // namespace

NSCalendar::NSCalendar() : NSCalendar(NSTimeZone::systemTimeZone()) {}

NSCalendar::NSCalendar(NSTimeZone tz) : timeZone_(std::move(tz)), locale_(NSLocale::currentLocale()) {
    prototype_ = icu_support::gregorian(timeZone_, locale_);
}

// Builds a new prototype instead of changing the old one, which copies of this calendar may still
// share.
void NSCalendar::setTimeZone(NSTimeZone tz) {
    timeZone_ = std::move(tz);
    prototype_ = icu_support::gregorian(timeZone_, locale_);
}

// Setting a time, and even reading a field, changes the state inside an ICU calendar, so the
// shared prototype itself must not be used for work.
std::unique_ptr<icu::Calendar> NSCalendar::make() const { return std::unique_ptr<icu::Calendar>(prototype_->clone()); }

NSDateComponents NSCalendar::components(unsigned units, Date d) const {
    NSDateComponents out;
    auto cal = make();
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(icu_support::toUDate(d), status);
    for (const auto& f : kFields) {
        // Units not asked for keep NSDateComponentUndefined, and so do those whose reading fails.
        if (!(units & f.unit)) continue;
        int32_t v = cal->get(f.field, status);
        if (U_SUCCESS(status)) out.*f.member = toPhone(f.field, v);
    }
    return out;
}

// The unit doubles as the mask for components(). A combination of flags equals no row of the
// table, so it gives NSDateComponentUndefined.
std::int64_t NSCalendar::component(NSCalendarUnit unit, Date d) const {
    NSDateComponents c = components(unit, d);
    for (const auto& f : kFields)
        if (f.unit == unit) return c.*f.member;
    return NSDateComponentUndefined;
}

NSDateComponents NSCalendar::components(unsigned units, Date from, Date to) const {
    NSDateComponents out;
    auto cal = make();
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(icu_support::toUDate(from), status);
    UDate target = icu_support::toUDate(to);
    // Order matters, as a unit counts what the larger ones left. From 10 January to 15 March,
    // month and day give 2 and 5; day alone in a common year gives 64. A unit that is not asked
    // for leaves its share to the next smaller one.
    for (const auto& f : kFields) {
        if (!(units & f.unit) || f.unit == NSCalendarUnitWeekday) continue;
        // Moves the calendar forward by the whole units found.
        int32_t n = cal->fieldDifference(target, f.field, status);
        if (U_SUCCESS(status)) out.*f.member = n;
    }
    return out;
}

std::optional<Date> NSCalendar::dateFromComponents(const NSDateComponents& c) const {
    auto cal = make();
    // Without this the clone's own time, milliseconds included, would fill the fields that are not
    // set. The weekday is left out below because ICU could let it override the day of the month.
    cal->clear();
    for (const auto& f : kFields)
        if (c.*f.member != NSDateComponentUndefined && f.unit != NSCalendarUnitWeekday)
            cal->set(f.field, toICU(f.field, c.*f.member));
    UErrorCode status = U_ZERO_ERROR;
    UDate d = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return icu_support::fromUDate(d);
}

// Adding the largest unit first changes the result where months differ in length. 30 January 2023
// plus one month and one day goes to 28 February, then 1 March; the day first would give 31
// January, then 28 February. If ICU fails, the date comes back unchanged.
Date NSCalendar::dateByAddingComponents(const NSDateComponents& c, Date d) const {
    auto cal = make();
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(icu_support::toUDate(d), status);
    // Seconds kept apart: ICU's fields count whole milliseconds.
    double fraction = d.seconds - std::floor(d.seconds);
    for (const auto& f : kFields)
        if (c.*f.member != NSDateComponentUndefined && f.unit != NSCalendarUnitWeekday)
            cal->add(f.field, static_cast<int32_t>(c.*f.member), status);
    UDate r = cal->getTime(status);
    if (U_FAILURE(status)) return d;
    Date out = icu_support::fromUDate(r);
    // Replaces ICU's fraction with the original one, so digits below a millisecond survive:
    // 100.1234567 plus one minute is 160.1234567. As floor rounds down, this also holds before
    // 1970, where -0.25 splits into -1 and 0.75.
    out.seconds = std::floor(out.seconds) + fraction;
    return out;
}

// A value that is no single unit of the table sets no component, and a weekday is ignored by the
// addition. In both cases the date comes back as it was.
Date NSCalendar::dateByAddingUnit(NSCalendarUnit unit, std::int64_t value, Date d) const {
    NSDateComponents c;
    for (const auto& f : kFields)
        if (f.unit == unit) c.*f.member = value;
    return dateByAddingComponents(c, d);
}

Date NSCalendar::startOfDayForDate(Date d) const {
    auto cal = make();
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(icu_support::toUDate(d), status);
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    // Clearing the milliseconds too makes two dates of one day give the same instant, on which the
    // comparison in isDate relies.
    cal->set(UCAL_MILLISECOND, 0);
    UDate r = cal->getTime(status);
    return U_SUCCESS(status) ? icu_support::fromUDate(r) : d;
}

bool NSCalendar::isDate(Date a, Date inSameDayAs) const {
    // Both days begin in this calendar's zone, so the same two instants may share a day in one
    // zone and not in another.
    return startOfDayForDate(a) == startOfDayForDate(inSameDayAs);
}

bool NSCalendar::isDateInToday(Date d) const { return isDate(d, dateNow()); }

}  // namespace pf
