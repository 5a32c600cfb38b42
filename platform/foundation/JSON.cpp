/*
 * Converts between JSON text and Value, with nlohmann's ordered_json as the step between. Reading
 * first scans the raw text for excessive nesting, then parses without exceptions, then converts
 * the tree recursively. Writing builds a tree from the Value and dumps it compactly, or walks it
 * with a pretty printer of its own. String literals can also be appended straight to a buffer
 * without building a tree, with the escapes the caller picks.
 */
#include "platform/foundation/JSON.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Text.h"

namespace pf {

namespace {
using json = nlohmann::ordered_json;

// The depth check backs up the scan in parseJSON. With 512 nested arrays the outermost is at depth
// 0 and the elements of the innermost at 512, so whatever passes the scan converts in full. Raise
// both limits together, or deep values turn silently into nil.
Value fromJson(const json& j, int depth) {
    if (depth > 512) return {};
    switch (j.type()) {
        case json::value_t::null:
            return Value::null();
        case json::value_t::boolean:
            return Value(j.get<bool>());
        case json::value_t::number_integer:
            return Value(j.get<std::int64_t>());
        // nlohmann stores integers without a minus sign as unsigned, so an ordinary 5 arrives here
        // and must still become a signed integer. Above INT64_MAX, as with 9223372036854775808,
        // the cast would turn negative, so such a number becomes a double and may lose its last
        // digits.
        case json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
            return Value(static_cast<std::int64_t>(u));
        }
        case json::value_t::number_float:
            return Value(j.get<double>());
        case json::value_t::string:
            return Value(j.get_ref<const std::string&>());
        case json::value_t::array: {
            Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(fromJson(e, depth + 1));
            return Value(std::move(a));
        }
        case json::value_t::object: {
            Dict d;
            // ordered_json iterates in the order of the text, so members are handed to the Dict in
            // that order.
            for (auto it = j.begin(); it != j.end(); ++it) d.set(it.key(), fromJson(it.value(), depth + 1));
            return Value(std::move(d));
        }
        default:
            return {};
    }
}

// Nil and Null both become null, so their difference is lost in the text. Bytes, dates and objects
// become plain strings, and reading the text back gives strings for them.
json toJson(const Value& v) {
    switch (v.type()) {
        case Value::Type::Nil:
        case Value::Type::Null:
            return nullptr;
        case Value::Type::Bool:
            return v.boolValue();
        case Value::Type::Int:
            return v.integerValue();
        case Value::Type::Double:
            return v.doubleValue();
        case Value::Type::String:
            return v.str();
        case Value::Type::Array: {
            // Starting from an explicit array keeps an empty one as []. A default json is null and
            // would be written so. The same holds for the object below.
            json a = json::array();
            for (const auto& e : v.arrayValue()) a.push_back(toJson(e));
            return a;
        }
        case Value::Type::Dict: {
            json o = json::object();
            for (const auto& [k, e] : v.dictValue()) o[k] = toJson(e);
            return o;
        }
        case Value::Type::Bytes:
            return base64Encode(v.bytesValue());
        case Value::Type::Date:
        case Value::Type::Object:
            return v.description();
    }
    return nullptr;
}

// Refuses documents nested deeper than the converter follows, before
// nlohmann's recursive parser can exhaust the stack.
bool nestingWithinLimit(std::string_view text, int limit) {
    // Brackets within strings must not count, so the scan tracks quotes and backslashes: in
    // ["[\""] the inner bracket and the escaped quote are skipped and the depth peaks at 1.
    // Unmatched closing brackets may take the depth below zero. That does no harm, since the
    // parser rejects such a text at the first of them.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}
}  // namespace

Value parseJSON(std::string_view text, std::string* error) {
    if (!nestingWithinLimit(text, 512)) {
        if (error) *error = "nesting too deep";
        return {};
    }
    // The last argument turns exceptions off: a bad text gives a discarded value, tested next. A
    // text of just null is a success and gives Value::null(), not the nil of a failure. On success
    // *error is left untouched.
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not JSON";
        return {};
    }
    return fromJson(j, 0);
}

namespace {
// The platform's pretty form: two blanks a level, "key" : value, and an
// empty container written over two lines.
void writePretty(const json& j, int level, std::string& out) {
    if (!j.is_object() && !j.is_array()) {
        // The replace handler writes malformed UTF-8 as U+FFFD. With nlohmann's default handler,
        // dump would throw on it.
        out += j.dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
    bool object = j.is_object();
    out += object ? "{\n" : "[\n";
    std::string inner(2 * (level + 1), ' ');
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        if (object) {
            // The key is wrapped in a json so that it gets the same quoting and escapes as a
            // string value. key() may be called for objects alone, as nlohmann throws for arrays.
            out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace);
            out += " : ";
        }
        writePretty(it.value(), level + 1, out);
    }
    // The opener has already written a line break and this adds another, so an empty object at
    // level 0 comes out as {, a blank line and }.
    out += "\n" + std::string(2 * level, ' ') + (object ? "}" : "]");
}
}  // namespace

std::string toJSONString(const Value& v, bool pretty) {
    if (!pretty) return toJson(v).dump(-1, ' ', false, json::error_handler_t::replace);
    std::string out;
    writePretty(toJson(v), 0, out);
    return out;
}

// Works byte by byte, which is sound for UTF-8: the bytes of a non-ASCII character are all 0x80 or
// above and match none of the escapes.
void appendJSONString(std::string& out, std::string_view text, JSONEscapes escapes) {
    bool serialiser = escapes == JSONEscapes::Serialiser;
    // Malformed text is left to nlohmann for the replacement. Its dump brings its own quotes,
    // hence the return before the opening quote is added.
    if (serialiser && !isValidUtf8(text)) {
        out += json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
    out += '"';
    for (char ch : text) {
        // Where char is signed, a byte such as 0xC3 would be negative and pass the test for
        // control characters below.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
            case '\f':
                if (serialiser) {
                    out += c == '\b' ? "\\b" : "\\f";
                    break;
                }
                [[fallthrough]];
            default:
                if (c < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
                    out += code;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

}  // namespace pf
