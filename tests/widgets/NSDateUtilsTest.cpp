/*
 * Checks how date texts are parsed, formatted and compared by day, with the device set to Shanghai
 * time and the clock at a known moment. Texts are read as GMT and come back with the same clock
 * time, so the device's eight hours must not leak into any result. Two notions of a day are
 * covered: calendar days for the words for today, tomorrow and yesterday, and full 24-hour spans
 * for offsets.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"
#include "widgets/NSDate+Utils.h"

using qv::NSDate_Utils;

namespace {

class NSDateUtilsTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        pf::Settings::shared().set("device.timeZone", "Asia/Shanghai");
    }
    // A text that does not fit the default format makes value() throw, so a mistyped date fails
    // the test at once.
    static pf::Date at(const char* text) { return NSDate_Utils::dateFromString(text).value(); }
};

TEST_F(NSDateUtilsTest, TextsReadAsGMTGiveBackTheirClockTimeAndDayInUTCPlus8) {
    struct Case {
        const char* text;
        std::int64_t hour;
        const char* monthDay;
        const char* day;
    };
    // The times lie on both sides of 08:00 and close to midnight, where a stray shift of eight
    // hours would change the day: 23:59 would become 07:59 on 05.04.
    for (const auto& c : std::vector<Case>{{"2015-05-03 00:00:00", 0, "05.03", "2015-05-03"},
                                           {"2015-05-03 07:59:59", 7, "05.03", "2015-05-03"},
                                           {"2015-05-03 08:00:00", 8, "05.03", "2015-05-03"},
                                           {"2015-05-03 23:59:00", 23, "05.03", "2015-05-03"}}) {
        const pf::Date d = at(c.text);
        EXPECT_EQ(NSDate_Utils::hour(d), c.hour) << c.text;
        EXPECT_EQ(NSDate_Utils::stringMonthDay(d), c.monthDay) << c.text;
        EXPECT_EQ(NSDate_Utils::stringYearMonthDay(d), c.day) << c.text;
    }
    // The default format needs a time of day; a bare date is read only with its own format, and
    // then means midnight GMT.
    EXPECT_FALSE(NSDate_Utils::dateFromString("2015-05-03"));
    EXPECT_EQ(NSDate_Utils::dateFromString("2015-05-03", "yyyy-MM-dd")->seconds, 1430611200.0);
}

TEST_F(NSDateUtilsTest, DaysAgainstTodayAndBetweenDates) {
    // The virtual clock stands at 2026-01-05 09:00:00 GMT.
    EXPECT_EQ(NSDate_Utils::stringYearMonthDayCompareToday(at("2026-01-05 23:00:00")), "今天");
    // Calendar days count, not distance: this is only 15 hours ahead yet tomorrow, and the next is
    // 33 hours back yet still yesterday.
    EXPECT_EQ(NSDate_Utils::stringYearMonthDayCompareToday(at("2026-01-06 00:00:00")), "明天");
    EXPECT_EQ(NSDate_Utils::stringYearMonthDayCompareToday(at("2026-01-04 00:00:00")), "昨天");
    EXPECT_EQ(NSDate_Utils::stringYearMonthDayCompareToday(at("2026-01-03 12:00:00")), "2026-01-03");
    EXPECT_EQ(*NSDate_Utils::dateStandardFormatTimeZeroWithDate(std::nullopt), at("2026-01-05 00:00:00"));

    // One second short of two days counts as 1, since only full days count. A start after the end
    // gives a negative number.
    EXPECT_EQ(NSDate_Utils::daysOffsetBetweenStartDate(at("2026-01-03 09:00:01"), pf::dateNow()), 1);
    EXPECT_EQ(NSDate_Utils::daysOffsetBetweenStartDate(at("2026-01-03 09:00:00"), pf::dateNow()), 2);
    EXPECT_EQ(NSDate_Utils::daysOffsetBetweenStartDate(at("2026-01-07 09:00:00"), pf::dateNow()), -2);
}

}  // namespace
