// The Chinese-to-pinyin converter: full pinyin and initials of Han runs,
// other characters kept in lower case, and the test for Chinese.
#include <gtest/gtest.h>

#include "platform/sdk/ChineseToPinyin.h"

namespace {

using pf::ChineseToPinyin;

TEST(ChineseToPinyinTest, ReadingsOfNames) {
    struct Case {
        const char* text;
        const char* full;
        const char* initials;
    } cases[] = {
        {"李明华", "liminghua", "lmh"},
        {"王医生", "wangyisheng", "wys"},
        {"重庆", "chongqing", "cq"},  // a run read as a whole
        {"Dr.王A", "dr.wanga", "dr.wa"},
        {"Anna", "anna", "anna"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChineseToPinyin::pinyinFromChineseString(c.text), c.full) << c.text;
        EXPECT_EQ(ChineseToPinyin::pinyinFirstLetters(c.text), c.initials) << c.text;
    }
}

TEST(ChineseToPinyinTest, TellsTextsWithChineseCharacters) {
    EXPECT_TRUE(ChineseToPinyin::isIncludeChineseInString("施伟东"));
    EXPECT_TRUE(ChineseToPinyin::isIncludeChineseInString("Dr.王"));
    EXPECT_FALSE(ChineseToPinyin::isIncludeChineseInString("lmh"));
    EXPECT_FALSE(ChineseToPinyin::isIncludeChineseInString("，。！"));  // full-width punctuation is not Han
    EXPECT_FALSE(ChineseToPinyin::isIncludeChineseInString(""));
}

}  // namespace
