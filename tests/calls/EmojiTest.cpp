/*
 * Checks the emoji conversion between Softbank's private-use codes and Unicode, and the
 * replacement of short names such as :smile:. Two small UTF-8 helpers let the expected values be
 * written as code points while the converter works on byte strings. The table is checked as a
 * whole for size, order and uniqueness, and the conversions by samples in both directions. The
 * short names are then tied back to that table, so none can yield an emoji the converter lacks.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "calls/EmojiConvertor.h"
#include "platform/foundation/Text.h"
#include "widgets/EmojiCheatCodes.h"

namespace {

// Expects whole, valid UTF-8 and checks nothing itself.
std::u32string codePoints(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = utf8[i];
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The lead byte of an n-byte sequence keeps the bits under 0x3F >> (n - 1). For EE 90 95,
        // n is 3 and the mask 0x0F, which leaves 0xE; the next two bytes add six bits each, giving
        // 0xE415.
        char32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        out += cp;
        i += n;
    }
    return out;
}

// The inverse of codePoints: U+2764 lies below 0x10000 and becomes the three bytes E2 9D A4.
std::string utf8(std::u32string points) {
    std::string out;
    for (char32_t cp : points) {
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) out += {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
        else if (cp < 0x10000)
            out += {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (cp & 0x3F))};
        else
            out += {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    return out;
}

const qv::EmojiConvertor& conv() { return *qv::EmojiConvertor::sharedInstance(); }

TEST(Emoji, TheTableHoldsTheCarrierBlocksInUnicodeOrder) {
    const auto& map = conv().emojiMap().arrayValue();
    ASSERT_EQ(map.size(), 456u);
    EXPECT_EQ(map.front()[0].str(), utf8(U"\u2196"));
    EXPECT_EQ(map.front()[1].str(), utf8(U"\uE237"));
    EXPECT_EQ(map.back()[0].str(), utf8(U"\U0001F6C0"));

    std::map<char32_t, int> perBlock;
    std::set<std::string> unicodeSides;
    int bmp = 0, astral = 0, flags = 0;
    std::u32string previous;
    // Each entry holds the Unicode text at index 0 and the Softbank code at index 1.
    for (const auto& pair : map) {
        std::u32string uni = codePoints(pair[0].str()), sb = codePoints(pair[1].str());
        ASSERT_EQ(sb.size(), 1u);
        // Groups by the high byte, so U+E415 counts under 0xE400. The six block counts add up to
        // 456, as do the three kinds counted below.
        perBlock[sb[0] & 0xFF00]++;
        // A repeated Unicode side would leave the way back with two codes to choose from.
        EXPECT_TRUE(unicodeSides.insert(pair[0].str()).second);
        EXPECT_LT(previous, uni);
        previous = uni;
        // The variation selector is kept out of the table, so it passes through a conversion
        // unchanged, as in the U+E414 U+FE0F pair of the next test.
        EXPECT_EQ(uni.find(U'\uFE0F'), std::u32string::npos);
        // Two code points mean a flag, built from a pair of regional indicators.
        if (uni.size() == 2) flags++;
        else if (uni[0] <= 0xFFFF) bmp++;
        else astral++;
    }
    EXPECT_EQ(perBlock, (std::map<char32_t, int>{
                            {0xE000, 90}, {0xE100, 90}, {0xE200, 70}, {0xE300, 77}, {0xE400, 76}, {0xE500, 53}}));
    EXPECT_EQ(bmp, 69);
    EXPECT_EQ(astral, 377);
    EXPECT_EQ(flags, 10);
    EXPECT_EQ(conv().getEmojisOfSoftbank().arrayValue().size(), 456u);
    EXPECT_EQ(conv().getEmojisOfUnicode()[0], map[0][0]);
}

TEST(Emoji, ConvertsBothWaysAndLeavesEverythingElse) {
    const struct {
        std::u32string softbank, unicode;
    } pairs[] = {
        {U"\uE415", U"\U0001F604"},
        {U"\uE001", U"\U0001F466"},
        {U"\uE00E", U"\U0001F44D"},
        {U"\uE022", U"\u2764"},
        {U"\uE04A", U"\u2600"},
        {U"\uE05A", U"\U0001F4A9"},
        {U"\uE536", U"\U0001F463"},
        {U"\uE50B", U"\U0001F1EF\U0001F1F5"},
        {U"\uE514", U"\U0001F1F0\U0001F1F7"},
        {U"\uE414\uFE0F", U"\u263A\uFE0F"},
        {U"你好\uE415好\uE022。", U"你好\U0001F604好\u2764。"},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(conv().convertEmojiSoftbankToUnicode(pf::Value(utf8(p.softbank))).str(), utf8(p.unicode));
        EXPECT_EQ(conv().convertEmojiUnicodeToSoftbank(pf::Value(utf8(p.unicode))).str(), utf8(p.softbank));
    }
    // Codes outside the table stay.
    for (char32_t cp : {0xE210, 0xE21C, 0xE225, 0xE24E, 0xE24F, 0xE50A, 0xE537}) {
        std::string s = utf8(std::u32string(1, cp));
        EXPECT_EQ(conv().convertEmojiSoftbankToUnicode(pf::Value(s)).str(), s);
    }
    // Digits and these signs stay ordinary text, so numbers in a message are not turned into emoji
    // codes.
    for (std::u32string s : {U"0123456789", U"#", U"\u00A9", U"\u00AE", U"\u2122"})
        EXPECT_EQ(conv().convertEmojiUnicodeToSoftbank(pf::Value(utf8(s))).str(), utf8(s));
    // Nil stays nil and an empty text stays a text, so callers can still tell them apart.
    EXPECT_TRUE(conv().convertEmojiSoftbankToUnicode(pf::Value()).isNil());
    EXPECT_TRUE(conv().convertEmojiUnicodeToSoftbank(pf::Value()).isNil());
    EXPECT_EQ(conv().convertEmojiSoftbankToUnicode(pf::Value("")), "");
    // A run of flags converts flag by flag (RU inside KR US is not taken).
    EXPECT_EQ(conv().convertEmojiUnicodeToSoftbank(pf::Value(utf8(U"\U0001F1F0\U0001F1F7\U0001F1FA\U0001F1F8"))).str(),
              utf8(U"\uE514\uE50C"));
}

TEST(EmojiCheatCodes, KnownShortNamesBecomeTheirEmojiAndEverythingElseStays) {
    // Names are matched by case, so :Smile: stays. Two codes in a row each need their own colons,
    // as in :+1::-1:, and the 30 in 12:30: is no known name.
    const std::vector<std::pair<std::string, std::u32string>> cases = {
        {":smile:", U"\U0001F604"},
        {"好:+1::-1:!", U"好\U0001F44D\U0001F44E!"},
        {":jp:", U"\U0001F1EF\U0001F1F5"},
        {"12:00:smile:", U"12:00\U0001F604"},  // the second colon starts the next code
        {":nope: :Smile: ::", U":nope: :Smile: ::"},
        {"时间 12:30:", U"时间 12:30:"},
        {"", U""},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(qv::stringByReplacingEmojiCheatCodesWithUnicode(text), utf8(want)) << text;
    // Each code names an emoji of the converter's table.
    std::set<std::string> unicode;
    for (const auto& pair : conv().emojiMap().arrayValue()) unicode.insert(pair[0].str());
    for (const auto& [name, emoji] : qv::emojiCheatCodes()) EXPECT_TRUE(unicode.count(std::string(emoji))) << name;
}

}  // namespace
