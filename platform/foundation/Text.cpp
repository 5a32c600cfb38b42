/*
 * Works on UTF-8 bytes while answering in UTF-16 units, with searching, splitting, escaping and
 * pattern matching beside it. decode() turns bytes into code points, byteOffset() uses it to turn
 * a unit index into a byte position, and the substring and replacing functions cut the bytes
 * there. utf16Length(), toUtf16() and byteOffset() have to count alike, since bounds found on the
 * UTF-16 copy are applied to the UTF-8 bytes. The functions share no mutable state.
 */
#include "platform/foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace pf {

namespace {
// Decodes one code point at s[i], advancing i; invalid bytes decode as U+FFFD.
char32_t decode(std::string_view s, std::size_t& i) {
    // The caller makes sure that i < s.size(). Each path moves i on by at least one byte, which is
    // what ends the loops built on it. The high bits of the first byte tell how many follow: C3 A9
    // has one more, starts cp at 3 and ends at 0xE9.
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // i + extra is the index of the last byte needed. When the text ends too early only the first
    // byte is consumed, and the rest is decoded in its turn: E3 80 at the end gives U+FFFD twice.
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Appends one to four bytes, with six bits of the number in each byte after the first: U+20AC
// becomes E2 82 AC.
void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Byte offset of the UTF-16 index idx (clamped to the end; an index inside a
// surrogate pair rounds up to the next code point).
std::size_t byteOffset(std::string_view s, std::size_t idx) {
    std::size_t i = 0, units = 0;
    while (i < s.size() && units < idx) {
        char32_t cp = decode(s, i);
        units += cp >= 0x10000 ? 2 : 1;
    }
    return i;
}
}  // namespace

std::size_t utf16Length(std::string_view s) {
    std::size_t i = 0, units = 0;
    while (i < s.size()) units += decode(s, i) >= 0x10000 ? 2 : 1;
    return units;
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t cp = decode(s, i);
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into two surrogates of 10 bits:
            // U+1F600 leaves 0xF600 and becomes D83D DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate followed by a low one makes one code point, and the ++i below passes
        // over the low one. A surrogate without its partner becomes U+FFFD, since encoded as it
        // stands it would make the UTF-8 invalid.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        encode(cp, out);
    }
    return out;
}

std::string substringWithRange(std::string_view s, NSRange r) {
    // Both ends are counted from the start of the text: in "a", U+1F600, "b" the range {1, 2}
    // covers the bytes from 1 up to 5.
    std::size_t from = byteOffset(s, r.location);
    std::size_t to = byteOffset(s, r.location + r.length);
    return std::string(s.substr(from, to - from));
}

std::string substringToIndex(std::string_view s, std::size_t index) {
    return std::string(s.substr(0, byteOffset(s, index)));
}

std::string substringFromIndex(std::string_view s, std::size_t index) {
    return std::string(s.substr(byteOffset(s, index)));
}

std::string replaceCharactersInRange(std::string_view s, NSRange r, std::string_view replacement) {
    std::size_t from = byteOffset(s, r.location);
    std::size_t to = byteOffset(s, r.location + r.length);
    std::string out(s.substr(0, from));
    out += replacement;
    out += s.substr(to);
    return out;
}

NSRange rangeOfString(std::string_view s, std::string_view needle) {
    if (needle.empty()) return {NSNotFound, 0};
    auto pos = s.find(needle);
    if (pos == std::string_view::npos) return {NSNotFound, 0};
    // find() works in bytes, so position and length are both converted: a needle behind a single
    // "é" is at byte 2 but at unit 1.
    return {utf16Length(s.substr(0, pos)), utf16Length(needle)};
}

std::vector<std::size_t> characterBounds(std::string_view s) {
    std::vector<std::size_t> bounds{0};
    const std::u16string units = toUtf16(s);
    if (units.empty()) return bounds;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without the rules, by code point.
        for (std::size_t i = 1; i <= units.size(); ++i)
            if (i == units.size() || (units[i] & 0xFC00) != 0xDC00) bounds.push_back(i);
        return bounds;
    }
    // The UnicodeString borrows the buffer of units instead of copying it, so units has to live as
    // long as the iterator is used. The false says that the buffer is not promised to end in a
    // zero unit.
    const icu::UnicodeString text(false, units.data(), static_cast<std::int32_t>(units.size()));
    it->setText(text);
    for (std::int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
        bounds.push_back(static_cast<std::size_t>(b));
    return bounds;
}

NSRange rangeOfComposedCharacterSequencesForRange(std::string_view s, NSRange r) {
    // With a one-unit character before a two-unit one the bounds are 0, 1, 3: the range {2, 1}
    // grows to {1, 2}, and {0, 2} grows to {0, 3}. The bounds begin with 0 and from and to are
    // clamped to the last one, so both searches below land on an element.
    const auto bounds = characterBounds(s);
    const std::size_t end = bounds.back();
    const std::size_t from = std::min(r.location, end), to = std::max(from, std::min(r.location + r.length, end));
    // The last bound at or before from; the first at or after to.
    const std::size_t start = *(std::upper_bound(bounds.begin(), bounds.end(), from) - 1);
    const std::size_t stop = r.length == 0 ? start : *std::lower_bound(bounds.begin(), bounds.end(), to);
    return {start, stop - start};
}

NSRange rangeOfComposedCharacterSequenceAtIndex(std::string_view s, std::size_t index) {
    const auto bounds = characterBounds(s);
    // Behind this check a bound greater than index exists, so next can be read. With the bounds 0,
    // 1, 3 the index 2 gives {1, 2}.
    if (index >= bounds.back()) return {bounds.back(), 0};
    auto next = std::upper_bound(bounds.begin(), bounds.end(), index);
    return {*(next - 1), *next - *(next - 1)};
}

std::vector<std::string> characters(std::string_view s) {
    std::vector<std::string> out;
    const auto bounds = characterBounds(s);
    std::size_t byte = 0;
    for (std::size_t k = 1; k < bounds.size(); ++k) {
        // Measures only the rest of the text, by the units of this one character, so that the text
        // is not counted from its start again for each character.
        const std::size_t next = byte + byteOffset(s.substr(byte), bounds[k] - bounds[k - 1]);
        out.emplace_back(s.substr(byte, next - byte));
        byte = next;
    }
    return out;
}

// An empty prefix answers false, unlike a plain comparison of the leading bytes. hasSuffix() and
// contains() treat an empty text the same way.
bool hasPrefix(std::string_view s, std::string_view prefix) {
    return !prefix.empty() && s.substr(0, prefix.size()) == prefix;
}

bool hasSuffix(std::string_view s, std::string_view suffix) {
    return !suffix.empty() && s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool contains(std::string_view s, std::string_view needle) {
    return !needle.empty() && s.find(needle) != std::string_view::npos;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty from would be found again and again without moving pos, and the loop would not end.
    if (from.empty()) return std::string(s);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        auto hit = s.find(from, pos);
        if (hit == std::string_view::npos) break;
        out += s.substr(pos, hit - pos);
        out += to;
        // The search goes on behind the hit and in s, so inserted text is not searched: "aaa" with
        // "aa" replaced by "b" gives "ba".
        pos = hit + from.size();
    }
    out += s.substr(pos);
    return out;
}

std::vector<std::string> componentsSeparatedByString(std::string_view s, std::string_view sep) {
    std::vector<std::string> out;
    if (sep.empty()) {
        out.emplace_back(s);
        return out;
    }
    // Each hit closes one part and the rest follows after the loop, so there is one part more than
    // there are hits: "a,,b," split at "," gives "a", "", "b" and "". An empty text gives one
    // empty part.
    std::size_t pos = 0;
    while (true) {
        auto hit = s.find(sep, pos);
        if (hit == std::string_view::npos) break;
        out.emplace_back(s.substr(pos, hit - pos));
        pos = hit + sep.size();
    }
    out.emplace_back(s.substr(pos));
    return out;
}

std::string componentsJoinedByString(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

std::string trimWhitespaceAndNewlines(std::string_view s) {
    auto isSpace = [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    // Also the ideographic space and no-break space the phone counts as blanks.
    std::string out(s.substr(b, e - b));
    // Compared as whole byte sequences, since a single byte of them can also belong to another
    // character.
    for (std::string_view blank : {std::string_view("\xE3\x80\x80"), std::string_view("\xC2\xA0")}) {
        while (hasPrefix(out, blank)) out.erase(0, blank.size());
        while (hasSuffix(out, blank)) out.erase(out.size() - blank.size());
    }
    return out;
}

std::string uppercase(std::string_view s) {
    std::string out(s);
    // Goes byte by byte, so the length stays the same; in the C locale only ASCII letters change.
    // The unsigned char parameter is needed because std::toupper() is undefined for negative
    // values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

std::string lowercase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string escapeMarkupText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A single pass over the source, so the "&" of an entity just written is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Tells the length of a sequence from its first byte as decode() does, but also checks the number
// that comes out. min is the smallest code point that needs that many bytes.
bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t min;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;
        // Keeps the number's bits of the first byte: the mask is 0x1F, 0x0F or 0x07 for one, two
        // or three bytes to follow.
        char32_t cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms (C0 AF gives 0x2F, below 0x80), numbers beyond the Unicode range,
        // and surrogates.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
        i += extra + 1;
    }
    return true;
}

std::string percentEscapeExcept(std::string_view s, std::string_view kept) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Bytes from 0x80 on are escaped even if kept contains them, so a character of several
        // bytes is never half escaped: "é" becomes %C3%A9.
        if (alnum || (c < 0x80 && kept.find(static_cast<char>(c)) != std::string_view::npos)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// "%" is not among the kept characters, so a text that is already escaped is escaped once more:
// "%20" becomes "%2520".
std::string addingPercentEscapes(std::string_view s) { return percentEscapeExcept(s, "!#$&'()*+,-./:;=?@_~"); }

std::string escapingPathSegment(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // "%" has to be in this set: otherwise a segment that holds the text "%2F" would come back
        // from replacingPercentEscapes() as "/".
        if (std::string_view("%/?#").find(c) == std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += "0123456789ABCDEF"[static_cast<unsigned char>(c) >> 4];
            out += "0123456789ABCDEF"[c & 15];
        }
    }
    return out;
}

std::string replacingPercentEscapes(std::string_view s) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits have to lie within the text. Reading goes on behind them, so each escape is
        // undone once: "%2525" gives "%25". The bytes that come out need not be valid UTF-8.
        if (s[i] == '%' && i + 2 < s.size() && value(s[i + 1]) >= 0 && value(s[i + 2]) >= 0) {
            out += static_cast<char>(value(s[i + 1]) * 16 + value(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool matchesPattern(std::string_view text, std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto toICU = [](std::string_view v) {
        return icu::UnicodeString::fromUTF8(icu::StringPiece(v.data(), static_cast<int32_t>(v.size())));
    };
    const icu::UnicodeString regex = toICU(pattern), input = toICU(text);  // the matcher keeps the input
    icu::RegexMatcher matcher(regex, input, 0, status);
    if (U_FAILURE(status)) return false;
    bool whole = matcher.matches(status);
    // The status is looked at again because matching can fail by itself after the pattern has
    // compiled; that too answers false.
    return U_SUCCESS(status) && whole;
}

}  // namespace pf
