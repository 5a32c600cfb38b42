// Numbers as a person types or pastes them. Full-width digits ("１３９",
// as a Chinese input method gives them) are digits: they read as "139".
// A phone number comes in the forms it is written and pasted in: between
// blanks or dashes, after the country code ("+86 139 1234 5678",
// "0086…", "86…"); it is read as its national digits, once, here, by
// every field that takes one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The text with full-width digits as ASCII digits; everything else as is.
std::string asciiDigits(std::string_view text);

// A mainland number as typed or pasted: its national digits, or what keeps
// it from being one (the text to show). A number of more than eleven digits
// keeps its digits beside the problem; one of fewer is read without one
// (a caller asking for a whole number checks the count).
struct PhoneReading {
    std::string digits;
    std::string problem;
};
inline constexpr std::size_t kPhoneDigits = 11;
PhoneReading readPhoneNumber(std::string_view text);
// What a count of digits other than eleven lacks.
std::string phoneCountProblem(std::size_t digits);

// A mobile number (eleven digits from a leading 1) in any of those forms,
// as its eleven ASCII digits; nullopt for anything that cannot be one.
std::optional<std::string> mobileNumber(std::string_view text);
// A phone field's number as the application takes it: the mobile number's
// eleven digits where it reads as one, else the text as typed (for the
// field's own check to refuse or take).
inline std::string phoneAsTaken(std::string_view text) { return mobileNumber(text).value_or(std::string(text)); }

}  // namespace qv
