/*
 * Checks how a chat message turns its timestamp into text, decides on a time label and fills
 * itself from a dictionary, and how the frame object derives bubble, icon, name and row geometry
 * from it. The fixture pins the time zone and the clock, because the time texts depend on both.
 * The layout test measures its texts with the same metrics functions and computes the expected
 * rectangles from them, so it holds for whatever font widths the platform reports.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIFont.h"
#include "tests/support/ScreenTest.h"
#include "widgets/UUMessageFrame.h"

using namespace pf;
using qv::UUMessage;
using qv::UUMessageFrame;

namespace {

class UUMessageTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so the time zone and clock set below are the last word.
        ScreenTest::SetUp();
        Settings::shared().set("device.timeZone", "Asia/Shanghai");
        useVirtualClock(1778403600.0);  // 2026-05-10 09:00:00 GMT, 17:00 in UTC+8
    }
    // Builds the message from the dictionary, then hands it to a new frame. The time flag goes in
    // before the message, so it is already set when the message arrives.
    static std::shared_ptr<UUMessageFrame> frameOf(Value dict, bool showTime) {
        auto m = std::make_shared<UUMessage>();
        m->setWithDict(dict);
        auto f = std::make_shared<UUMessageFrame>();
        f->setShowTime(showTime);
        f->setMessage(m);
        return f;
    }
};

TEST_F(UUMessageTest, TimeTextsOnADeviceInUTCPlus8) {
    UUMessage m;
    struct Case {
        const char* time;
        const char* shown;
    };
    // The period changes at 05:00, 12:00 and 19:00, and the rows stand on both sides of these
    // limits. Hours from 12 on lose 12, so 12:05 reads 00:05 and 23:59 reads 11:59, while midnight
    // stays 00:00. Against the pinned clock, 9 May 07:00 is 34 hours old and 8 May 10:00 is 55,
    // one and two whole days.
    for (const auto& c : std::vector<Case>{
             // More than two days old, this year: month and day, the period and the clock time.
             {"2026-05-03 00:00:00", "05.03 早上 00:00"},
             {"2026-05-03 04:59:00", "05.03 早上 04:59"},
             {"2026-05-03 05:00:00", "05.03 上午 05:00"},
             {"2026-05-03 08:00:00", "05.03 上午 08:00"},
             {"2026-05-03 11:59:00", "05.03 上午 11:59"},
             {"2026-05-03 12:05:00", "05.03 下午 00:05"},
             {"2026-05-03 18:59:00", "05.03 下午 06:59"},
             {"2026-05-03 19:00:00", "05.03 晚上 07:00"},
             {"2026-05-03 20:00:00", "05.03 晚上 08:00"},
             {"2026-05-03 23:59:00", "05.03 晚上 11:59"},
             // One or two days: yesterday by the GMT day, else the date.
             {"2026-05-09 07:00:00", "昨天 上午 07:00"},
             {"2026-05-08 10:00:00", "2026-05-08 上午 10:00"},
             // Within a day: the relative time alone.
             {"2026-05-10 08:30:00", "8小时前"},
             // An earlier year: the whole date, however close.
             {"2025-12-31 09:00:00", "2025-12-31 上午 09:00"},
             {"2015-05-03 20:00:00", "2015-05-03 晚上 08:00"},
             // Only the first 19 characters count.
             {"2026-05-03 20:00:00.0", "05.03 晚上 08:00"},
         }) {
        EXPECT_EQ(m.changeTheDateString(c.time), c.shown) << c.time;
    }
    EXPECT_EQ(m.changeTheDateString("下午"), "下午");  // not a time: shown as it is
}

// The limit is exclusive: 300 seconds after the last label shows nothing, 301 seconds does. The
// distance counts in both directions, so a message 301 seconds earlier than the last label gets
// one too, and without a last label the time is shown.
TEST_F(UUMessageTest, TimeLabelAfterMoreThanFiveMinutesFromTheLastLabel) {
    struct Case {
        std::optional<std::string> last;
        const char* time;
        bool shows;
    };
    for (const auto& c : std::vector<Case>{{std::nullopt, "2026-05-10 08:00:00", true},
                                           {"2026-05-10 08:00:00", "2026-05-10 08:05:00", false},
                                           {"2026-05-10 08:00:00", "2026-05-10 08:05:01", true},
                                           {"2026-05-10 08:05:01", "2026-05-10 08:00:00", true},
                                           {"2026-05-10 08:00:00", "2026-05-10 08:00:00", false}}) {
        UUMessage m;
        m.minuteOffSetStart(c.last, c.time);
        EXPECT_EQ(m.showDateLabel, c.shows) << c.last.value_or("none") << " -> " << c.time;
    }
}

// Numbers and numeric strings are interchangeable in the dictionary: strId 7 becomes the text "7",
// and from "1" becomes the number 1. The type then selects which content key is read.
TEST_F(UUMessageTest, FillsFromTheDictionaryByType) {
    UUMessage voice;
    voice.setWithDict(Value::dict({{"strIcon", "http://127.0.0.1/a.png"},
                                   {"strId", 7},
                                   {"from", "1"},
                                   {"type", 2},
                                   {"voice", "http://127.0.0.1/v.mp3"},
                                   {"strVoiceTime", "-"},
                                   {"strContent", "ignored"}}));
    EXPECT_EQ(voice.type, 2);
    EXPECT_EQ(voice.from, 1);
    EXPECT_EQ(voice.strId, "7");
    EXPECT_EQ(voice.voice, Value("http://127.0.0.1/v.mp3"));
    // A voice message leaves strContent empty even though the dictionary carries one.
    EXPECT_EQ(voice.strContent, "");

    UUMessage picture;
    picture.setWithDict(Value::dict({{"type", "1"}, {"picture", "http://127.0.0.1/p.png"}}));
    EXPECT_EQ(picture.strPhotoUrl, "http://127.0.0.1/p.png");
    // The picture starts as a placeholder image; the address is kept separately in strPhotoUrl.
    EXPECT_EQ(picture.picture->name(), "pic_place");

    UUMessage unknown;
    unknown.setWithDict(Value::dict({{"type", 9}, {"strContent", "x"}}));
    // An unknown type falls back to 0, the text type, yet its content is not taken over. An absent
    // sender also reads as 0, the user's own side.
    EXPECT_EQ(unknown.type, 0);
    EXPECT_EQ(unknown.strContent, "");
    EXPECT_EQ(unknown.from, 0);
}

TEST_F(UUMessageTest, BubbleFramesOnA320PointScreen) {
    const std::string text = "你好";
    // Text wraps at 180 points and may grow downwards without limit; the bubble adds 40 to the
    // width and 30 to the height.
    const CGSize t = TextMetrics::boundingSize(text, UIFont::systemFontOfSize(14), {180, TextMetrics::kUnlimited});
    const CGSize time = TextMetrics::boundingSize("05.03 晚上 08:00", UIFont::systemFontOfSize(11), {300, 100});
    // The sum is the top margin of 10, the label's text height with 10 of padding, and a gap of
    // 10.
    const CGFloat top = 10 + time.height + 10 + 10;  // below the time label

    struct Case {
        const char* name;
        std::int64_t type, from;
        CGRect content, icon;
    };
    // On the doctor's side the icon spans 10 to 54 and the bubble starts 10 further, at 64. Own
    // bubbles are placed from the right so that they end at 310: 70 + 240 for a picture, 150 + 160
    // for voice. Own icons start at 320, the screen's right edge.
    for (const auto& c : std::vector<Case>{
             {"text from the doctor", 0, 1, {64, top, t.width + 40, t.height + 30}, {10, top, 44, 44}},
             {"own text", 0, 0, {320 - t.width - 50, top, t.width + 40, t.height + 30}, {320, top, 44, 44}},
             {"picture from the doctor", 1, 1, {64, top, 240, 230}, {10, top, 44, 44}},
             {"own picture", 1, 0, {70, top, 240, 230}, {320, top, 44, 44}},
             {"voice from the doctor", 2, 1, {64, top, 160, 50}, {10, top, 44, 44}},
             {"own voice", 2, 0, {150, top, 160, 50}, {320, top, 44, 44}},
         }) {
        // Each dictionary carries both text and picture, so the type alone decides which size the
        // bubble gets.
        auto f = frameOf(Value::dict({{"strTime", "2026-05-03 20:00:00"},
                                      {"type", c.type},
                                      {"from", c.from},
                                      {"strContent", text},
                                      {"picture", "http://127.0.0.1/p.png"}}),
                         true);
        // The left edge is computed from the bare text width, before the 15 points of padding are
        // added.
        EXPECT_EQ(f->timeF(), CGRectMake((320 - time.width) / 2, 10, time.width + 15, time.height + 10)) << c.name;
        EXPECT_EQ(f->contentF(), c.content) << c.name;
        EXPECT_EQ(f->iconF(), c.icon) << c.name;
        EXPECT_EQ(f->nameF(), CGRectMake(c.icon.origin.x, top + 44, 44, 20)) << c.name;
        // The row ends 10 points below the lower of the bubble and the name, which ends at top +
        // 64. A voice bubble ends at top + 50, so the name decides and the row is top + 74 high; a
        // picture ends at top + 230 and gives top + 240.
        EXPECT_EQ(f->cellHeight(), std::max(CGRectGetMaxY(c.content), top + 64) + 10) << c.name;
        if (c.from == 0) {
            EXPECT_EQ(CGRectGetMaxX(f->contentF()), 310) << c.name;
        }

        // The sending indicator turns beside the bubble's outer edge.
        auto act = f->actSend();
        EXPECT_TRUE(act->isAnimating());
        // The indicator's centre lies 20 points outside the bubble, to the right for the doctor
        // and to the left for own messages. For own voice that is x = 130 and y = (top + top + 74)
        // / 2 - 10 = top + 27.
        const CGFloat cx = c.from ? CGRectGetMaxX(c.content) + 20 : c.content.origin.x - 20;
        EXPECT_EQ(act->center(), CGPointMake(cx, (c.content.origin.y + f->cellHeight()) / 2 - 10)) << c.name;
    }

    // Without a time label the rows start at the top; a long text grows the
    // bubble downwards within 180 points of text.
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "长";
    auto f = frameOf(Value::dict({{"type", 0}, {"from", 1}, {"strContent", longText}}), false);
    EXPECT_EQ(f->timeF(), CGRectZero);
    EXPECT_EQ(f->iconF().origin.y, 10);
    EXPECT_LE(f->contentF().size.width, 220);
    // The text must take more than three lines. Forty glyphs about 14 points wide make 560 points,
    // which needs four lines of 180.
    EXPECT_GT(f->contentF().size.height, 3 * UIFont::systemFontOfSize(14).lineHeight() + 30);
}

}  // namespace
