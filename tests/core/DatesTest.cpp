/*
 * Checks the ways dates turn into text and back: relative times, ages, parsed days with hour
 * offsets, and a server's date as shown. The fixture puts the device in Shanghai and the cases
 * count from the virtual clock, so the expected texts stay fixed. Tables of inputs sit on both
 * sides of each limit, and a failing case prints its input.
 */
#include <gtest/gtest.h>

#include "core/AllMethod.h"
#include "core/DateText.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

using pf::Value;
using qv::AllMethod;

// The virtual clock stands at 2026-01-05 09:00:00 UTC: 17:00 in Shanghai.
class DatesTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        pf::Settings::shared().set("device.timeZone", Value("Asia/Shanghai"));
    }
    // Whole seconds only, since the format has no fraction; a negative s gives a time in the
    // future.
    static std::string secondsAgo(double s) {
        return pf::NSDateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(pf::Date{pf::wallClockNow() - s});
    }
};

// Units are cut off, not rounded: 3599 / 60 is 59.98 and shows 59. The day words count spans of 24
// hours, not calendar days: 86399 seconds before 17:00 is 17:00:01 on the previous day, yet it
// still reads as 23 hours.
TEST_F(DatesTest, RelativeTimes) {
    struct Case {
        double secondsAgo;
        const char* text;
    } cases[] = {
        {0, "刚刚"},         {59, "刚刚"},         {-7200, "刚刚"},
        {60, "1分钟前"},     {3599, "59分钟前"},   {3600, "1小时前"},
        {86399, "23小时前"}, {86400, "昨天"},      {2 * 86400 - 1, "昨天"},
        {2 * 86400, "前天"}, {3 * 86400, "3天前"}, {400 * 86400, "400天前"},
    };
    for (const auto& c : cases) EXPECT_EQ(AllMethod::getTimeSpace(secondsAgo(c.secondsAgo)), c.text) << c.secondsAgo;
    // It is 17:00:00 in Shanghai, so this lies 60 seconds back. Read as UTC it would be ahead of
    // 09:00 and give 刚刚, as -7200 does.
    EXPECT_EQ(AllMethod::getTimeSpace("2026-01-05 16:59:00"), "1分钟前");  // read in the device's zone
    EXPECT_EQ(AllMethod::getTimeSpace("2026-01-05"), "");
    EXPECT_EQ(AllMethod::getTimeSpace(""), "");
}

// The age is the difference of the years, less one while this year's birthday is still to come:
// 1999-02-01 gives 27 - 1 = 26.
TEST_F(DatesTest, Ages) {
    struct Case {
        Value birthday;
        const char* age;
    } cases[] = {
        {Value("2000-01-05"), "26岁"},  // the birthday itself: full years
        {Value("2000-01-06"), "25岁"},  // one day before it: one less
        {Value("2000-01-04"), "26岁"},
        {Value("2000-12-31"), "25岁"},
        {Value("1999-02-01"), "26岁"},
        {Value("2026-01-05"), "0岁"},
        {Value(""), ""},
        {Value(), ""},
        {Value("05/01/2000"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AllMethod::ageWithDateOfBirthday(c.birthday), c.age) << c.birthday.description();
}

TEST_F(DatesTest, DatesFromTextsAndByHours) {
    Value day = AllMethod::convertDateFromString(Value("2016-03-04"));
    ASSERT_TRUE(day.isDate());
    EXPECT_EQ(pf::NSDateFormatter("yyyy-MM-dd HH:mm").stringFromDate(day.dateValue()), "2016-03-04 00:00");
    // The time of day is dropped, so 10:30 gives the same midnight.
    EXPECT_EQ(AllMethod::convertDateFromString(Value("2016-03-04 10:30:00")), day);
    EXPECT_TRUE(AllMethod::convertDateFromString(Value("2016-3-4")).isNil());
    EXPECT_TRUE(AllMethod::convertDateFromString(Value::null()).isNil());
    EXPECT_TRUE(AllMethod::convertDateFromString(Value("2016-13-40")).isNil());

    EXPECT_EQ(AllMethod::getPriousDateFromDate(day, -5).dateValue().seconds, day.dateValue().seconds - 5 * 3600);
    EXPECT_EQ(AllMethod::getPriousDateFromDate(day, 48).dateValue().seconds, day.dateValue().seconds + 48 * 3600);
    EXPECT_TRUE(AllMethod::getPriousDateFromDate(Value(), 1).isNil());
}

// A server's date is shown as written where it reads, said unreadable where
// it does not, and nothing where there is none.
TEST_F(DatesTest, AServersDateIsShownOrSaidUnreadable) {
    const struct {
        Value date;
        const char* shown;
        // True also where no date came, so it does not promise a text to show. An empty text
        // counts as a date that came and does not read.
        bool absentOrReads;
    } cases[] = {
        {Value("2026-12-16"), "2026-12-16", true},
        {Value("2026-12-16 08:00:00"), "2026-12-16 08:00:00", true},
        {Value("2026-13-45"), qv::kDateUnreadable, false},
        {Value("2026-02-30"), qv::kDateUnreadable, false},
        {Value("明天"), qv::kDateUnreadable, false},
        {Value(""), qv::kDateUnreadable, false},
        {Value(20261216), qv::kDateUnreadable, false},
        {Value(), "", true},
        {Value::null(), "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::dateText(c.date), c.shown) << c.date.description();
        EXPECT_EQ(qv::dateAbsentOrReads(c.date), c.absentOrReads) << c.date.description();
    }
}

}  // namespace
