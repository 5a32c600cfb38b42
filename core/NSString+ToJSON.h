// The JSON text of request parameters, written by the system's own rules (the
// server reads exactly this): no blanks anywhere, keys in the dictionary's
// order, texts escaped as below, non-ASCII characters as they are, numbers
// unquoted as the platform writes them, null as the empty string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace qv {

struct NSString_ToJSON {
    // By kind: nil gives nullopt; a text, dictionary or array as below; null
    // gives ""; a number its description (12, 2.5, true as 1); anything else
    // its description, unquoted.
    static std::optional<std::string> jsonStringWithObject(const pf::Value& object);
    // A string literal: backslash, double quote, line feed, carriage return
    // and tab escaped as \\ \" \n \r \t, other characters below U+0020 as
    // \u00xx; everything else unchanged.
    static std::string jsonStringWithString(std::string_view text);
    // "[" elements "," "]"; an element that gives nothing is left out.
    static std::string jsonStringWithArray(const pf::Value& array);
    // "{" "key":value "," "}" in the dictionary's order.
    static std::string jsonStringWithDictionary(const pf::Value& dictionary);
};

}  // namespace qv
