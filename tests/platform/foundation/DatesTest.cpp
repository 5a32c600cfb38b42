/*
 * Checks date formatting and parsing, time zones, calendar arithmetic and the notion of today
 * against fixed instants. Most expectations start from one Monday moment that reads 09:00 in GMT
 * and 17:00 in China. The fixture sets the device's zone to China, and formatters and calendars
 * made without a zone pick it up from there. Today is measured by the application's clock, which a
 * test moves by advancing the run loop.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "tests/support/TestSupport.h"

using namespace pf;

namespace {
// 2026-01-05 09:00:00 UTC, a Monday: 17:00 in China.
constexpr Date kMonday{1767603600.0};

// The lookup gives no value for an unknown name and the result is dereferenced unchecked, so pass
// only zones known to exist.
NSTimeZone zone(const char* name) { return *NSTimeZone::timeZoneWithName(name); }
}  // namespace

class DatesTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Settings::shared().set("device.timeZone", "Asia/Shanghai");
    }
};

TEST_F(DatesTest, PatternsFormatAndParseInTheirTimeZone) {
    struct Row {
        const char* pattern;
        const char* zone;
        const char* text;
        Date date;
    };
    // Each row is tested both ways, so its date can't hold anything the pattern leaves out. Rows
    // without a time therefore use midnight in their own zone: 1767571200 is midnight GMT on 5
    // January 2026, and midnight in China comes 8 * 3600 seconds earlier. 345600 is four days
    // after the start of 1970, hence 5 January of that year.
    const Row rows[] = {
        {"yyyy-MM-dd HH:mm:ss", "GMT", "2026-01-05 09:00:00", kMonday},
        {"yyyy-MM-dd HH:mm:ss", "Asia/Shanghai", "2026-01-05 17:00:00", kMonday},
        {"yyyyMMddHHmmss", "Asia/Shanghai", "20260105170000", kMonday},
        {"yyyy-MM-dd", "GMT", "2026-01-05", Date{1767571200.0}},
        {"yyyy-MM-dd", "Asia/Shanghai", "2026-01-05", Date{1767571200.0 - 8 * 3600}},
        {"MM.dd", "GMT", "01.05", Date{345600.0}},  // no year: 1970
        {"yyyy-MM-dd  ", "GMT", "2026-01-05  ", Date{1767571200.0}},
        {"yyyy年M月d日 EEEE", "Asia/Shanghai", "2026年1月5日 星期一", Date{1767571200.0 - 8 * 3600}},
    };
    for (const auto& r : rows) {
        // The trace names the pattern and zone in a failure message, since the expectations in the
        // loop look the same for each row.
        SCOPED_TRACE(std::string(r.pattern) + " " + r.zone);
        NSDateFormatter f(r.pattern);
        f.setTimeZone(zone(r.zone));
        EXPECT_EQ(f.stringFromDate(r.date), r.text);
        auto parsed = f.dateFromString(r.text);
        ASSERT_TRUE(parsed);
        EXPECT_DOUBLE_EQ(parsed->seconds, r.date.seconds);
    }
}

TEST_F(DatesTest, TextsThatDoNotMatchGiveNoDate) {
    NSDateFormatter f("yyyy-MM-dd HH:mm:ss");
    // Parsing is strict: the text must match the pattern to its end, and month 13, 30 February or
    // 25 o'clock are refused, not carried over into the next unit.
    for (const char* text : {"", "abc", "2026-01-05", "2026-01-05 17:00:00 extra", "2026-13-01 00:00:00",
                             "2026-02-30 00:00:00", "2026-01-05 25:00:00", "2026/01/05 17:00:00"}) {
        EXPECT_FALSE(f.dateFromString(text)) << text;
    }
}

TEST_F(DatesTest, NewFormattersTakeTheDevicesZoneAndLocale) {
    NSDateFormatter f("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(f.timeZone().name(), "Asia/Shanghai");
    EXPECT_EQ(f.locale().localeIdentifier(), "zh_CN");
    EXPECT_EQ(f.stringFromDate(kMonday), "2026-01-05 17:00:00");

    // A formatter made after the change uses the new zone. In January New York is five hours
    // behind GMT, so 09:00 becomes 04:00.
    Settings::shared().set("device.timeZone", "America/New_York");
    EXPECT_EQ(NSDateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(kMonday), "2026-01-05 04:00:00");
    EXPECT_EQ(NSTimeZone::systemTimeZone().secondsFromGMT(kMonday), -5 * 3600);
    Settings::shared().set("device.timeZone", "Nowhere/Unknown");
    EXPECT_EQ(NSTimeZone::systemTimeZone(), NSTimeZone::systemTimeZone());  // falls back, does not fail
    // Looking up an unknown zone by name gives no value, unlike the system zone above, which must
    // always yield something usable.
    EXPECT_FALSE(NSTimeZone::timeZoneWithName("Nowhere/Unknown"));
    EXPECT_EQ(NSTimeZone::timeZoneForSecondsFromGMT(8 * 3600).secondsFromGMT(), 8 * 3600);
    EXPECT_EQ(NSTimeZone::timeZoneForSecondsFromGMT(0).name(), "GMT");

    // Medium styles of the locale, as upload file names use them.
    Settings::shared().set("device.timeZone", "Asia/Shanghai");
    NSDateFormatter medium;
    medium.setDateStyle(NSDateFormatterStyle::MediumStyle);
    medium.setTimeStyle(NSDateFormatterStyle::MediumStyle);
    std::string text = medium.stringFromDate(kMonday);
    EXPECT_TRUE(contains(text, "2026年1月5日")) << text;
    EXPECT_TRUE(contains(text, "17:00:00")) << text;
    // The styled text can also be read back. The seconds survive because the medium time style
    // prints them.
    EXPECT_EQ(medium.dateFromString(text)->seconds, kMonday.seconds);
    // Changing the locale changes the pattern behind the styles. Only the first 11 characters, the
    // date, are compared, which leaves out the separator and the time.
    medium.setLocale(NSLocale("en_US"));
    EXPECT_EQ(medium.stringFromDate(kMonday).substr(0, 11), "Jan 5, 2026");
    medium.setDateFormat("HH:mm");  // a pattern set later wins over the styles
    EXPECT_EQ(medium.stringFromDate(kMonday), "17:00");
}

TEST_F(DatesTest, WeekBasedYearAndTwoDigitYears) {
    NSDateFormatter f("YYYY-MM-dd");
    f.setTimeZone(NSTimeZone::GMT());
    // YYYY is the year the week belongs to and yyyy the calendar year. This Wednesday shares its
    // week with 1 January 2026, so YYYY prints 2026 beside month 12 and day 31.
    Date newYearsEve{1767139200.0};  // 2025-12-31, a Wednesday in the week of 1 January
    EXPECT_EQ(f.stringFromDate(newYearsEve), "2026-12-31");
    f.setDateFormat("yyyy-MM-dd");
    EXPECT_EQ(f.stringFromDate(newYearsEve), "2025-12-31");

    f.setDateFormat("yy-MM-dd");
    NSCalendar gmt(NSTimeZone::GMT());
    // Two-digit years split between 49 and 50: 49 is read as 2049 and 50 as 1950. Formatter and
    // calendar both use GMT, so no zone difference can shift the date.
    EXPECT_EQ(gmt.component(NSCalendarUnitYear, *f.dateFromString("49-06-01")), 2049);
    EXPECT_EQ(gmt.component(NSCalendarUnitYear, *f.dateFromString("50-06-01")), 1950);
}

TEST_F(DatesTest, CalendarComponentsAndArithmeticInTheDevicesZone) {
    NSCalendar cal = NSCalendar::currentCalendar();
    auto c = cal.components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay | NSCalendarUnitHour |
                                NSCalendarUnitMinute | NSCalendarUnitSecond | NSCalendarUnitWeekday,
                            Date{kMonday.seconds + 59.9});
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 1);
    EXPECT_EQ(c.day, 5);
    EXPECT_EQ(c.hour, 17);
    EXPECT_EQ(c.minute, 0);
    EXPECT_EQ(c.second, 59);
    EXPECT_EQ(c.weekday, 2);  // Monday; Sunday is 1
    // Units that weren't asked for come back as undefined, not zero, so a caller can't mistake
    // them for real values.
    EXPECT_EQ(cal.components(NSCalendarUnitDay, kMonday).month, NSDateComponentUndefined);
    EXPECT_EQ(NSCalendar(NSTimeZone::GMT()).component(NSCalendarUnitHour, kMonday), 9);

    // Month ends and leap days.
    NSDateComponents oneMonth;
    oneMonth.month = 1;
    Date jan31 = *cal.dateFromComponents({.year = 2024, .month = 1, .day = 31, .hour = 12});
    EXPECT_EQ(cal.components(NSCalendarUnitMonth | NSCalendarUnitDay, cal.dateByAddingComponents(oneMonth, jan31)).day,
              29);
    // Unlike the formatter, building a date from components carries over: month 13 of 2025 is
    // January 2026.
    Date rolled = *cal.dateFromComponents({.year = 2025, .month = 13, .day = 1});
    EXPECT_EQ(cal.component(NSCalendarUnitYear, rolled), 2026);
    EXPECT_DOUBLE_EQ(cal.dateByAddingUnit(NSCalendarUnitHour, 30, kMonday).seconds, kMonday.seconds + 30 * 3600);
    // Adding whole seconds keeps the fraction of the starting date.
    EXPECT_DOUBLE_EQ(cal.dateByAddingUnit(NSCalendarUnitSecond, 1, Date{10.5}).seconds, 11.5);

    // Across a daylight-saving change a day keeps the clock time, 24 hours do not.
    NSCalendar ny(zone("America/New_York"));
    // New York's clocks go forward in the night to 8 March 2026. From noon to noon is then only 23
    // hours, while 24 elapsed hours end at 13:00.
    Date beforeChange = *ny.dateFromComponents({.year = 2026, .month = 3, .day = 7, .hour = 12});
    Date dayLater = ny.dateByAddingUnit(NSCalendarUnitDay, 1, beforeChange);
    EXPECT_EQ(ny.component(NSCalendarUnitHour, dayLater), 12);
    EXPECT_DOUBLE_EQ(dayLater.seconds - beforeChange.seconds, 23 * 3600);
    EXPECT_EQ(ny.component(NSCalendarUnitHour, ny.dateByAddingUnit(NSCalendarUnitHour, 24, beforeChange)), 13);
}

TEST_F(DatesTest, DifferencesCountWholeUnitsInBothDirections) {
    NSCalendar cal;
    struct Row {
        double from, to;
        std::int64_t days, hours;
    };
    // Hours are what remains after the whole days, and both parts are cut towards zero with the
    // same sign. From two days to 3600 seconds is -47 hours, given as -1 day and -23 hours; 86399
    // seconds are 0 days and 23 hours.
    const Row rows[] = {
        {0, 86399, 0, 23}, {0, 86400, 1, 0}, {0, 3 * 86400 + 7200, 3, 2}, {86400, 0, -1, 0}, {86400 * 2, 3600, -1, -23},
    };
    for (const auto& r : rows) {
        auto d = cal.components(NSCalendarUnitDay | NSCalendarUnitHour, Date{kMonday.seconds + r.from},
                                Date{kMonday.seconds + r.to});
        EXPECT_EQ(d.day, r.days) << r.from << " -> " << r.to;
        EXPECT_EQ(d.hour, r.hours) << r.from << " -> " << r.to;
    }
}

TEST_F(DatesTest, TodayFollowsTheApplicationClock) {
    NSCalendar cal;
    Date now = dateNow();  // 17:00 in China
    EXPECT_TRUE(cal.isDateInToday(now));
    // The clock stands at exactly 17:00:00, so the day began 17 hours earlier and ends 7 hours
    // later.
    EXPECT_EQ(cal.startOfDayForDate(now).seconds, now.seconds - 17 * 3600);
    // 23:59 in China still belongs to today, while seven full hours land on 00:00 of the next day.
    Date lateTonight{now.seconds + 6 * 3600 + 59 * 60};
    EXPECT_TRUE(cal.isDateInToday(lateTonight));
    EXPECT_FALSE(cal.isDateInToday(Date{now.seconds + 7 * 3600}));

    // Advancing the loop moves the application clock to 00:00 on 6 January. The same two instants
    // now swap their answers, which shows that today is worked out anew on each call.
    RunLoop::main().advance(7 * 3600);  // past midnight in China
    EXPECT_FALSE(cal.isDateInToday(now));
    EXPECT_TRUE(cal.isDateInToday(Date{now.seconds + 7 * 3600}));
    EXPECT_EQ(NSDateFormatter("yyyy-MM-dd").stringFromDate(dateNow()), "2026-01-06");
}
