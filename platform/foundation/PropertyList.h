// XML property lists (the phone's NSDictionary dictionaryWithContentsOfFile:
// and kin): dict, array, string, integer, real, true, false, date and data
// become the matching Value kinds. Outside text, so the parse loads nothing
// from the network, substitutes no entity and refuses nesting deeper than
// 512 levels; anything it cannot read gives nil.
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace pf {

// The property list's root value; nil when the text is not a property list.
Value propertyListFromXML(std::string_view xml);
// The file's root when it is a dictionary, else nil.
Value dictionaryWithContentsOfFile(const std::string& path);

}  // namespace pf
