/*
 * Converts between typed values and XML elements for the message classes. Writers turn a value
 * into text and wrap it in a new element; readers take the element's direct text and parse it,
 * giving an empty result when there is none. Fields that may hold a nested message go through
 * readField, which follows xsi:type to a message class, whose own reading can come back here. The
 * date functions at the end serve both directions.
 */
#include "core/SoapValues.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

#include "core/PublicServiceSvc_RequestSubmit.h"
#include "core/PublicServiceSvc_RequestSubmitResponse.h"
#include "core/PublicServiceSvc_Test.h"
#include "core/PublicServiceSvc_TestResponse.h"
#include "core/SoapXML.h"
#include "core/USGlobals.h"
#include "platform/foundation/Crypto.h"

namespace qv::soapvalue {

namespace {

// The new element is not attached to anything: the caller must add it to a tree or free it.
xmlNodePtr elementWithText(xmlDocPtr doc, const std::string& name, const std::string& text) {
    xmlNodePtr node = xmlNewDocNode(doc, nullptr, xmlChars(name), nullptr);
    // An empty value makes an empty element (<name/>), as it always has.
    if (node && !text.empty()) xmlAddChild(node, xmlNewDocTextLen(doc, xmlChars(text), static_cast<int>(text.size())));
    return node;
}

// The element's direct text content, references resolved; nullopt when it
// has none.
std::optional<std::string> directText(xmlNodePtr element) {
    if (!element || !element->children) return std::nullopt;
    return adoptXMLString(xmlNodeListGetString(element->doc, element->children, 1));
}

using TypeReader = std::function<pf::ObjectRef(xmlNodePtr)>;

// Keys are the standard prefix, an underscore and the local type name, which is the form readField
// builds. A new message type needs an entry here to be read as a nested field.
const std::map<std::string, TypeReader, std::less<>>& messageTypes() {
    static const std::map<std::string, TypeReader, std::less<>> types = {
        {"PublicServiceSvc_RequestSubmit",
         [](xmlNodePtr n) { return PublicServiceSvc_RequestSubmit::deserializeNode(n); }},
        {"PublicServiceSvc_RequestSubmitResponse",
         [](xmlNodePtr n) { return PublicServiceSvc_RequestSubmitResponse::deserializeNode(n); }},
        {"PublicServiceSvc_Test", [](xmlNodePtr n) { return PublicServiceSvc_Test::deserializeNode(n); }},
        {"PublicServiceSvc_TestResponse",
         [](xmlNodePtr n) { return PublicServiceSvc_TestResponse::deserializeNode(n); }},
    };
    return types;
}

// Nested message elements each carry their own xsi:type; a document can
// nest them deeply, so the depth of typed reading is bounded.
thread_local int typedDepth = 0;
constexpr int kMaxTypedDepth = 64;

}  // namespace

// Text that XML cannot carry gives nullptr, which addTextField reports as a failure, so the whole
// message is dropped, not sent with a damaged field.
xmlNodePtr writeText(xmlDocPtr doc, const std::string& name, const std::string& text) {
    if (!isXMLText(text)) return nullptr;
    return elementWithText(doc, name, text);
}

xmlNodePtr writeNumber(xmlDocPtr doc, const std::string& name, double number) {
    return elementWithText(doc, name, pf::describeNumber(number));
}

xmlNodePtr writeDate(xmlDocPtr doc, const std::string& name, pf::Date date) {
    return elementWithText(doc, name, iso8601(date));
}

xmlNodePtr writeBytes(xmlDocPtr doc, const std::string& name, const pf::Bytes& bytes) {
    return elementWithText(doc, name, pf::base64Encode(bytes));
}

xmlNodePtr writeBoolean(xmlDocPtr doc, const std::string& name, const USBoolean& value) {
    return elementWithText(doc, name, value.stringValue());
}

std::optional<std::string> readText(xmlNodePtr element) { return directText(element); }

std::optional<double> readNumber(xmlNodePtr element) {
    auto text = directText(element);
    if (!text) return std::nullopt;
    return pf::Value(*text).doubleValue();
}

std::optional<pf::Date> readDate(xmlNodePtr element) {
    auto text = directText(element);
    if (!text) return std::nullopt;
    return parseISO8601(*text);
}

std::optional<pf::Bytes> readBytes(xmlNodePtr element) {
    auto text = directText(element);
    if (!text) return std::nullopt;
    std::string clean;
    for (char c : *text) {
        // Padding and white space are dropped, so base64 broken over several lines is accepted;
        // the padding is rebuilt below.
        if (c == '=' || c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        bool alphabet =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!alphabet) return std::nullopt;
        clean += c;
    }
    // Four characters carry three bytes, so two or three left over still hold one or two bytes,
    // but a single one holds only 6 bits. "QUI" is padded to "QUI=" and gives two bytes.
    if (clean.size() % 4 == 1) return std::nullopt;
    while (clean.size() % 4) clean += '=';
    return pf::base64Decode(clean);
}

std::shared_ptr<USBoolean> readBoolean(xmlNodePtr element) {
    auto text = directText(element);
    // An absent text equals neither word. Matching is exact, so "True" or "1" gives nullptr as
    // well.
    if (text == "true") return std::make_shared<USBoolean>(true);
    if (text == "false") return std::make_shared<USBoolean>(false);
    return nullptr;
}

// An element without xsi:type is plain text. With one, the result is a message object, or nil when
// the type cannot be resolved, is not in the table or lies too deep.
pf::Value readField(xmlNodePtr element) {
    auto type = adoptXMLString(xmlGetNsProp(element, xmlChars("type"), xmlChars(kXMLSchemaInstanceNS)));
    if (!type) {
        auto text = directText(element);
        return text ? pf::Value(std::move(*text)) : pf::Value();
    }
    std::string typeName;
    auto colon = type->find(':');
    if (colon == std::string::npos) {
        typeName = *type;
    } else {
        std::string prefix = type->substr(0, colon);
        std::string local = type->substr(colon + 1);
        local = local.substr(0, local.find(':'));
        // The sender may choose any prefix, so it is resolved to its namespace and replaced by the
        // standard one. If "a" is bound to the namespace whose standard prefix is
        // "PublicServiceSvc", "a:Test" becomes "PublicServiceSvc_Test".
        xmlNsPtr ns = xmlSearchNs(element->doc, element, xmlChars(prefix));
        if (!ns || !ns->href) return {};
        auto standard = USGlobals::sharedInstance().standardPrefix(reinterpret_cast<const char*>(ns->href));
        if (!standard) return {};
        typeName = *standard + "_" + local;
    }
    auto it = messageTypes().find(typeName);
    if (it == messageTypes().end() || typedDepth >= kMaxTypedDepth) return {};
    // Counts the message readers now active on this thread, since each may call readField for its
    // children. It must be lowered again after the call, or later reads would reach the limit
    // early.
    ++typedDepth;
    pf::ObjectRef object = it->second(element);
    --typedDepth;
    return object ? pf::Value(object) : pf::Value();
}

std::optional<std::string> readTextField(xmlNodePtr element) {
    pf::Value v = readField(element);
    // A nested message is not text, so it counts as an unset field.
    if (!v.isString()) return std::nullopt;
    return v.str();
}

std::string iso8601(pf::Date date) {
    // floor, not truncation, keeps the fraction positive before 1970: -0.25 becomes second -1 plus
    // 750 milliseconds.
    double whole = std::floor(date.seconds);
    auto t = static_cast<std::time_t>(whole);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    int millis = static_cast<int>(std::lround((date.seconds - whole) * 1000.0));
    // A fraction such as 0.9996 rounds to 1000, which would need four digits; holding it at 999
    // avoids carrying into the seconds.
    if (millis == 1000) millis = 999;
    if (millis)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                      tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                      tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Accepts a date alone or with a time, whose seconds, fraction and zone are optional. Without a
// zone the time is taken as UTC.
std::optional<pf::Date> parseISO8601(std::string_view s) {
    std::size_t i = 0;
    // Reads exactly n digits and moves i past them only on success. The length test comes first,
    // so it does not read beyond the end.
    auto digits = [&](int n, int& out) {
        if (i + n > s.size()) return false;
        out = 0;
        for (int k = 0; k < n; ++k) {
            char c = s[i + k];
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        i += n;
        return true;
    };
    auto take = [&](char c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    std::tm tm{};
    int y, mo, d, h = 0, mi = 0, sec = 0;
    if (!digits(4, y) || !take('-') || !digits(2, mo) || !take('-') || !digits(2, d)) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
    double fraction = 0;
    int offset = 0;
    if (take('T') || take(' ')) {
        if (!digits(2, h) || !take(':') || !digits(2, mi)) return std::nullopt;
        if (take(':')) {
            if (!digits(2, sec)) return std::nullopt;
            if (take('.') || take(',')) {
                // Each digit counts a tenth of the one before: ".25" adds 0.2 and then 0.05.
                double scale = 0.1;
                std::size_t start = i;
                while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
                    fraction += (s[i] - '0') * scale;
                    scale /= 10;
                    ++i;
                }
                if (i == start) return std::nullopt;
            }
        }
        // Hour 24 and second 60 are let through; timegm carries them into the next day or minute.
        if (h > 24 || mi > 59 || sec > 60) return std::nullopt;
        if (take('Z')) {
        } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            int sign = s[i] == '-' ? -1 : 1;
            ++i;
            int oh = 0, om = 0;
            if (!digits(2, oh)) return std::nullopt;
            // The colon is optional and so are the minutes: "+08:00", "+0800" and "+08" all give
            // 28800 seconds.
            take(':');
            if (i < s.size()) {
                if (!digits(2, om)) return std::nullopt;
            }
            offset = sign * (oh * 3600 + om * 60);
        }
    }
    // Leftover characters make the whole text invalid, so a date with something trailing is not
    // half accepted.
    if (i != s.size()) return std::nullopt;
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    // The fields are local to the stated zone, so the offset is subtracted to reach UTC:
    // 1970-01-01T08:00:00.25+08:00 gives 28800 - 28800 + 0.25 = 0.25.
    return pf::Date{static_cast<double>(timegm(&tm)) - offset + fraction};
}

}  // namespace qv::soapvalue
