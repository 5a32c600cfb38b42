/*
 * Writes a value as compact JSON text by recursion. jsonStringWithObject chooses the writer by
 * type, and the array and dictionary writers call it again for what they hold, so nested
 * containers are written in place. Dictionary keys go through jsonStringWithString and get the
 * same quotes and escapes as other texts.
 */
#include "core/NSString+ToJSON.h"

#include "platform/foundation/JSON.h"

namespace qv {

std::optional<std::string> NSString_ToJSON::jsonStringWithObject(const pf::Value& object) {
    switch (object.type()) {
        case pf::Value::Type::Nil:
            return std::nullopt;
        case pf::Value::Type::String:
            return jsonStringWithString(object.str());
        case pf::Value::Type::Dict:
            return jsonStringWithDictionary(object);
        case pf::Value::Type::Array:
            return jsonStringWithArray(object);
        case pf::Value::Type::Null:
            return std::string("\"\"");
        default:
            return object.description();
    }
}

std::string NSString_ToJSON::jsonStringWithString(std::string_view text) {
    std::string out;
    // Room for the text and its two quotes; escapes can still make the string grow.
    out.reserve(text.size() + 2);
    pf::appendJSONString(out, text, pf::JSONEscapes::Parameters);
    return out;
}

std::string NSString_ToJSON::jsonStringWithArray(const pf::Value& array) {
    std::string out = "[";
    bool first = true;
    for (const auto& element : array.arrayValue()) {
        auto text = jsonStringWithObject(element);
        // Skipped before the comma is written, and `first` stays as it was, so a nil at the start
        // leaves no stray comma: nil and 1 give "[1]".
        if (!text) continue;
        if (!first) out += ',';
        out += *text;
        first = false;
    }
    return out + "]";
}

std::string NSString_ToJSON::jsonStringWithDictionary(const pf::Value& dictionary) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : dictionary.dictValue()) {
        auto text = jsonStringWithObject(value);
        if (!first) out += ',';
        out += jsonStringWithString(key);
        out += ':';
        out += text.value_or("");
        first = false;
    }
    return out + "}";
}

}  // namespace qv
