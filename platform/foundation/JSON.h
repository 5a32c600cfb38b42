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

}  // namespace pf
