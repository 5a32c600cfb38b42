// JSON reading and writing for values. Reading allows fragments (a bare
// text, number or null at the top), as the screens ask of the phone's parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace pf {

// The parsed value, or nil when the text is not JSON (the error, if wanted,
// goes to *error).
Value parseJSON(std::string_view text, std::string* error = nullptr);
// JSON text of a value as the platform's serialiser writes it: compact, or
// pretty (two blanks a level, "key" : value), keys in the dictionary's
// order. Dates become their description, bytes Base64, objects their
// description.
std::string toJSONString(const Value& v, bool pretty = false);

// Which escapes a JSON string literal uses. Both write \" \\ \n \r \t
// short, every other character below U+0020 as \u00xx (lower-case hex) and
// all else, non-ASCII UTF-8 included, as it is. They differ where the
// readers of each text were written against different writers.
enum class JSONEscapes {
    // As toJSONString writes a text: \b and \f short too, and malformed
    // UTF-8 replaced by U+FFFD, so the page's parser always gets UTF-8.
    Serialiser,
    // As the app's request parameters were always written (the servers read
    // exactly this): \b and \f as \u0008 and \u000c, and every byte that is
    // not escaped passed on unchanged, malformed UTF-8 included.
    Parameters,
};

// Appends text to out as one quoted JSON string literal.
void appendJSONString(std::string& out, std::string_view text, JSONEscapes escapes = JSONEscapes::Serialiser);

}  // namespace pf
