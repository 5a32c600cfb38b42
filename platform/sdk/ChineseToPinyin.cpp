/*
 * Splits UTF-8 text into runs of Han and other characters and builds the full pinyin and the
 * initials side by side. Han runs go through one shared ICU transliterator, guarded by a mutex,
 * and its blanks mark where syllables begin. Other runs are copied with only ASCII letters
 * lowered.
 */
#include "platform/sdk/ChineseToPinyin.h"

#include <unicode/translit.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <memory>
#include <mutex>

namespace pf {

namespace {

bool isHan(UChar32 c) {
    UErrorCode error = U_ZERO_ERROR;
    return uscript_getScript(c, &error) == USCRIPT_HAN && U_SUCCESS(error);
}

// Works on single bytes: those of a multi-byte UTF-8 character lie outside A to Z and pass through
// unchanged.
char lowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The transliterator is made once; ICU's instances are not to be used by
// two threads at once.
class Transliteration {
public:
    static Transliteration& shared() {
        static Transliteration t;
        return t;
    }
    std::string latin(std::string_view han) {
        icu::UnicodeString u =
            icu::UnicodeString::fromUTF8(icu::StringPiece(han.data(), static_cast<int32_t>(han.size())));
        {
            std::lock_guard lock(mutex_);
            // Without a transliterator the text comes back as it was given.
            if (transliterator_) transliterator_->transliterate(u);
        }
        std::string out;
        u.toUTF8String(out);
        return out;
    }

private:
    Transliteration() {
        UErrorCode error = U_ZERO_ERROR;
        transliterator_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, error));
        if (U_FAILURE(error)) transliterator_.reset();
    }
    std::mutex mutex_;
    std::unique_ptr<icu::Transliterator> transliterator_;
};

}  // namespace

ChineseToPinyin::Reading ChineseToPinyin::readingOf(std::string_view text) {
    Reading out;
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // U8_NEXT gives a negative value for ill-formed bytes; they count as not Han and are
        // copied through.
        bool han = c >= 0 && isHan(c);
        int32_t end = i;
        while (end < length) {
            // Looks ahead with its own index so that end stays before the first character of the
            // other kind. In "王A" the first character takes bytes 0 to 2, the look-ahead reads A
            // up to 4, and end stays 3.
            int32_t next = end;
            UChar32 d;
            U8_NEXT(s, next, length, d);
            if ((d >= 0 && isHan(d)) != han) break;
            end = next;
        }
        std::string_view run = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        i = end;
        if (!han) {
            for (char ch : run) {
                out.full += lowerASCII(ch);
                out.initials += lowerASCII(ch);
            }
            continue;
        }
        bool syllableStart = true;
        // For "chong qing" the blank is dropped and sets the flag again, so full gains "chongqing"
        // and initials gains "cq".
        for (char ch : Transliteration::shared().latin(run)) {
            if (ch == ' ') {
                syllableStart = true;
                continue;
            }
            ch = lowerASCII(ch);
            out.full += ch;
            if (syllableStart) out.initials += ch;
            syllableStart = false;
        }
    }
    return out;
}

bool ChineseToPinyin::isIncludeChineseInString(std::string_view text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        // The first Han character settles the answer; an empty text gives false.
        if (c >= 0 && isHan(c)) return true;
    }
    return false;
}

}  // namespace pf
