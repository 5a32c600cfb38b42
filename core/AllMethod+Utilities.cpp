// Shared utilities of AllMethod that need no screen: validators, null
// cleaning, percent-escaping, dates, the system version and the data folder.
#include "core/AllMethod.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/net/NSURL.h"
#include "platform/ui/UIDevice.h"

namespace qv {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An empty text passes, so callers check the length themselves.
bool allDigits(std::string_view s) {
    for (char c : s)
        if (!isDigit(c)) return false;
    return true;
}

// The blanks and line breaks a scanner skips before a number.
std::size_t skipLeadingBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            ++i;
        } else if (s.substr(i, 3) == "\xE3\x80\x80") {  // ideographic space
            i += 3;
        } else if (s.substr(i, 2) == "\xC2\xA0") {  // no-break space
            i += 2;
        } else {
            break;
        }
    }
    return i;
}

// Steps over one sign at most, so "+-5" stops at the minus and fails as a number.
std::size_t skipSign(std::string_view s, std::size_t i) {
    return (i < s.size() && (s[i] == '+' || s[i] == '-')) ? i + 1 : i;
}

// Answers i itself when no digit stands there; callers compare the two to learn whether any was
// read.
std::size_t skipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && isDigit(s[i])) ++i;
    return i;
}

}  // namespace

bool AllMethod::isValidateMobile(const pf::Value& mobile) {
    // The order matters: the type and the length are checked before the first character is read.
    // The other ten characters are not looked at, unlike in validatePhoneNo.
    return mobile.isString() && mobile.count() == 11 && mobile.str()[0] == '1';
}

bool AllMethod::validatePhoneNo(std::string_view phone) {
    if (phone.empty()) return false;
    if (phone.find('-') != std::string_view::npos) {
        // ^((\d{3}-\d{8})|(\d{4}-\d{7}))$
        auto dash = phone.find('-');
        // The split is at the first dash; a second one lands in the number and fails the digit
        // check. "010-12345678" gives 3 and 8 digits and passes.
        std::string_view area = phone.substr(0, dash), number = phone.substr(dash + 1);
        bool shapeOk = (area.size() == 3 && number.size() == 8) || (area.size() == 4 && number.size() == 7);
        return shapeOk && allDigits(area) && allDigits(number);
    }
    return phone.size() == 11 && phone[0] == '1' && allDigits(phone);
}

bool AllMethod::isValidateIDCardNumber(const pf::Value&) { return true; }

bool AllMethod::isBlankString(const pf::Value& value) {
    if (value.isNilOrNull()) return true;
    // A number, dictionary or array is not blank, whatever it holds.
    if (!value.isString()) return false;
    return pf::trimWhitespaceAndNewlines(value.str()).empty();
}

// Only the plain space counts as empty here: a lone tab or line break is valid, though
// isBlankString calls it blank.
bool AllMethod::isValueValid(std::string_view text) { return text.find_first_not_of(' ') != std::string_view::npos; }

// Checks the form and not the size, so a text of thirty digits passes although it fits no built-in
// integer. A trailing blank fails.
bool AllMethod::isPureInt(std::string_view text) {
    std::size_t i = skipSign(text, skipLeadingBlanks(text));
    std::size_t end = skipDigits(text, i);
    return end > i && end == text.size();
}

// Moves end forward over each part of the number and finally asks whether it reached the end of
// the text. For "-1.5e3" end goes from 2 to 4 to 6, the text's size.
bool AllMethod::isPureFloat(std::string_view text) {
    std::size_t i = skipSign(text, skipLeadingBlanks(text));
    std::size_t intEnd = skipDigits(text, i);
    std::size_t end = intEnd;
    std::size_t digits = intEnd - i;
    if (end < text.size() && text[end] == '.') {
        std::size_t fracEnd = skipDigits(text, end + 1);
        // Digits on both sides of the point are counted together, so "5." and ".5" pass while "."
        // alone fails below.
        digits += fracEnd - (end + 1);
        end = fracEnd;
    }
    if (digits == 0) return false;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t expStart = skipSign(text, end + 1);
        std::size_t expEnd = skipDigits(text, expStart);
        if (expEnd > expStart) end = expEnd;  // a bare "e" is not part of the number
    }
    // After "1e" or "2e+" end still stands at the "e", so such a text is refused here.
    return end == text.size();
}

// Builds a new dictionary and calls itself for each nested one, so the depth of the calls follows
// the nesting. Every key is kept, also those whose value was null.
pf::Value AllMethod::getRidOfNullInDic(const pf::Value& dic) {
    pf::Value out = pf::Value::dict();
    for (const auto& [key, value] : dic.dictValue()) {
        if (value.isNull()) out.setObject(pf::Value(""), key);
        else if (value.isDict()) out.setObject(getRidOfNullInDic(value), key);
        else out.setObject(value, key);
    }
    return out;
}

pf::Value AllMethod::trimNullInDic(const pf::Value& dic, std::string_view key) {
    pf::Value v = dic[key];
    return v.isNilOrNull() ? pf::Value("") : v;
}

// Differs from trimNullInDic on a null that is present: it is handed back as null, so the caller
// must still expect one.
pf::Value AllMethod::getDictinary(const pf::Value& dic, std::string_view key) {
    pf::Value v = dic[key];
    return v.isNil() ? pf::Value("") : v;
}

std::string AllMethod::encodeToPercentEscapeString(std::string_view text) { return pf::percentEscape(text); }

// Read as a decimal number, "8.10" equals 8.1, so comparisons are dependable for the major version
// only.
double AllMethod::sysversion() { return pf::Value(pf::UIDevice::currentDevice()->systemVersion()).doubleValue(); }

double AllMethod::getHeaderEdge() { return sysversion() >= 7 ? 64 : 0; }

double AllMethod::getEdge() { return 0; }

std::string AllMethod::getFontNameWithBold(bool) { return "Arial"; }

std::string AllMethod::applicationDocumentsDirectory() {
    std::string path = pf::joinPath(pf::Home::documents(), "data");
    // Checked on every call, so a folder removed meanwhile is made again before its path is used.
    if (!pf::isDirectory(path)) pf::createDirectories(path);
    return path;
}

}  // namespace qv
