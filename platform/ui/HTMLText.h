// HTML fragments read as attributed text.
#pragma once

#include <string>

#include "platform/ui/NSAttributedString.h"

namespace pf {

// The text of an HTML fragment as the phone's HTML import reads it: parsed
// by libxml2's HTML parser without network access, scripts and styles left
// out, block elements and <br> ending lines, runs of blanks one space. The
// runs carry no attributes; callers force their font and colour.
NSAttributedString attributedStringFromHTML(const std::string& html);

}  // namespace pf
