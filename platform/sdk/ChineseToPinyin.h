// The Chinese-to-pinyin converter: the full pinyin of a text, its pinyin
// initials and whether it holds Chinese characters, on ICU's transliterator
// "Han-Latin; Latin-ASCII" (tone marks dropped, lower case).
//
// Each run of Han characters is transliterated as a whole (so readings that
// depend on the neighbour, 重庆 "chong qing", come out right) and gives its
// syllables; whatever is not Han is kept, in lower case, in both texts:
//   "李明华"  → full "liminghua", initials "lmh"
//   "Dr.王A" → full "dr.wanga",  initials "dr.wa"
// Texts are UTF-8; the converter may be used from any thread.
#pragma once

#include <string>
#include <string_view>

namespace pf {

class ChineseToPinyin {
public:
    ChineseToPinyin() = delete;

    struct Reading {
        std::string full;      // the syllables joined without blanks
        std::string initials;  // the first letter of each syllable
    };
    // Both readings in one pass (a list that searches keeps them).
    static Reading readingOf(std::string_view text);

    static std::string pinyinFromChineseString(std::string_view text) { return readingOf(text).full; }
    static std::string pinyinFirstLetters(std::string_view text) { return readingOf(text).initials; }
    // True when the text holds at least one Han character.
    static bool isIncludeChineseInString(std::string_view text);
};

}  // namespace pf
