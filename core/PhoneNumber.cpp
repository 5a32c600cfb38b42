/*
 * Turns typed or pasted phone text into bare national digits, in steps that build on one another.
 * asciiDigits folds full-width digits first, readPhoneNumber then drops separators and the country
 * code and checks what is left, and mobileNumber accepts a complete result only. No state is kept
 * between calls.
 */
#include "core/PhoneNumber.h"

#include <algorithm>

#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"

namespace qv {

std::string asciiDigits(std::string_view text) {
    // U+FF10..U+FF19 in UTF-8: EF BC 90..99.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test keeps the look-ahead inside the text; a cut-off sequence is copied byte
        // by byte. EF BC 93 gives '0' + 3, that is '3'.
        if (i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xEF &&
            static_cast<unsigned char>(text[i + 1]) == 0xBC && static_cast<unsigned char>(text[i + 2]) >= 0x90 &&
            static_cast<unsigned char>(text[i + 2]) <= 0x99) {
            out += static_cast<char>('0' + (static_cast<unsigned char>(text[i + 2]) - 0x90));
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string phoneCountProblem(std::size_t digits) {
    return digits == 0 ? "请输入11位电话号码"
                       : pf::format("电话号码应为11位数字，现有%ld位", static_cast<long>(digits));
}

PhoneReading readPhoneNumber(std::string_view text) {
    std::string bare;
    for (const std::string& c : pf::characters(asciiDigits(text))) {
        // Blanks (the ideographic and the no-break ones too) and dashes
        // only part the digits.
        if (c == " " || c == "\t" || c == "\n" || c == "\r" || c == "\u3000" || c == "\u00A0" || c == "-" ||
            c == "\uFF0D")
            continue;
        bare += c == "\uFF0B" ? "+" : c;
    }
    // "+86" is cut at any length, but "86" needs 13 characters in all and "0086" needs 15:
    // 8613912345678 becomes 13912345678, while 86139 stays whole, as it may be the start of a
    // national number.
    const bool international = bare.starts_with("+");
    // The country code: "+86" always, "0086" and "86" before a whole number.
    if (bare.starts_with("+86")) bare.erase(0, 3);
    else if (international) return {{}, "只能填写中国大陆的电话号码"};
    else if (bare.starts_with("0086") && bare.size() == 4 + kPhoneDigits) bare.erase(0, 4);
    else if (bare.starts_with("86") && bare.size() == 2 + kPhoneDigits) bare.erase(0, 2);
    // Empty text passes this test too and comes back with neither digits nor a problem.
    if (!std::all_of(bare.begin(), bare.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {{}, "电话号码只能包含数字"};
    if (bare.size() > kPhoneDigits) return {bare, phoneCountProblem(bare.size())};
    return {bare, {}};
}

std::optional<std::string> mobileNumber(std::string_view text) {
    PhoneReading number = readPhoneNumber(text);
    // A short number carries no problem, so its count is tested as well.
    if (!number.problem.empty() || number.digits.size() != kPhoneDigits || number.digits[0] != '1') return std::nullopt;
    return number.digits;
}

}  // namespace qv
