// Text helpers. Texts are UTF-8 in memory; lengths and ranges count UTF-16
// units, as the phone does, so that limits such as "at most 11 characters"
// and ranges handed to text-field delegates mean the same thing here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct NSRange {
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const NSRange&, const NSRange&) = default;
};
inline constexpr std::size_t NSNotFound = static_cast<std::size_t>(-1);

std::size_t utf16Length(std::string_view s);
std::u16string toUtf16(std::string_view s);
std::string fromUtf16(std::u16string_view s);
// Substring by a range in UTF-16 units, clamped to the text.
std::string substringWithRange(std::string_view s, NSRange r);
std::string substringToIndex(std::string_view s, std::size_t index);
std::string substringFromIndex(std::string_view s, std::size_t index);
// Replaces the UTF-16 range r of s with replacement (the prospective text that
// a text field's delegate is shown).
std::string replaceCharactersInRange(std::string_view s, NSRange r, std::string_view replacement);
// Range of the first occurrence of needle, in UTF-16 units.
NSRange rangeOfString(std::string_view s, std::string_view needle);
// One text per character a person sees as one (an extended grapheme
// cluster: an emoji with its modifiers or joined sequence, a flag, a letter
// with its combining marks, a CR LF).
std::vector<std::string> characters(std::string_view s);
// Where the characters of s begin, in UTF-16 units, with the text's end
// last (0 alone for an empty text).
std::vector<std::size_t> characterBounds(std::string_view s);
// The whole characters that cover r (UTF-16 units, clamped to the text):
// a start inside a character moves to its start, an end inside one to its
// end, and an empty range inside one to the character's start.
NSRange rangeOfComposedCharacterSequencesForRange(std::string_view s, NSRange r);
// The character at the index (UTF-16 units); empty at the end.
NSRange rangeOfComposedCharacterSequenceAtIndex(std::string_view s, std::size_t index);

bool hasPrefix(std::string_view s, std::string_view prefix);
bool hasSuffix(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view needle);
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
std::vector<std::string> componentsSeparatedByString(std::string_view s, std::string_view sep);
std::string componentsJoinedByString(const std::vector<std::string>& parts, std::string_view sep);
// Removes blanks and line breaks at both ends.
std::string trimWhitespaceAndNewlines(std::string_view s);
std::string uppercase(std::string_view s);
std::string lowercase(std::string_view s);
bool isValidUtf8(std::string_view s);
// Text escaped for XML and HTML content and attribute values: & < > " '
// become entity references.
std::string escapeMarkupText(std::string_view s);

// What a predicate "SELF MATCHES pattern" answers: the whole text matches
// the regular expression (ICU syntax, the phone's own engine). False for a
// pattern that does not compile.
bool matchesPattern(std::string_view text, std::string_view pattern);

// The text's UTF-8 bytes percent-escaped (%XX, upper-case hexadecimal),
// all but letters, digits and the ASCII characters of `kept`.
std::string percentEscapeExcept(std::string_view s, std::string_view kept);

// What stringByAddingPercentEscapesUsingEncoding: does with UTF-8: every
// byte that cannot stand in a URL is escaped as %XX (blanks, quotes, braces,
// "%", non-ASCII, ...); letters, digits and !#$&'()*+,-./:;=?@_~ stay.
std::string addingPercentEscapes(std::string_view s);
// A text made one segment of a URL path: "%", "/", "?" and "#" become
// %25, %2F, %3F and %23, so that the segment keeps them; every other byte
// stays as it is.
std::string escapingPathSegment(std::string_view s);
// The reverse: every %XX becomes its byte; a "%" not followed by two
// hexadecimal digits stays as it is.
std::string replacingPercentEscapes(std::string_view s);

}  // namespace pf
