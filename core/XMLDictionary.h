// The XML dictionary of the payment services: a document read into a
// dictionary of its root element's children (name → text), and a dictionary
// written as the one-line document "<xml><name>text</name>...</xml>".
#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace qv {

// The root's element children as texts, in document order (a later child
// of the same name wins); nil when the text is not a well-formed document.
// Read with the safe parser of outside documents (no DTD, no entities, no
// network).
pf::Value dictionaryWithXMLString(std::string_view xml);

// The dictionary's entries as children of "xml", each value's text with
// & < > " ' escaped, on one line with nothing between the elements.
std::string xmlStringWithDictionary(const pf::Value& dictionary);

}  // namespace qv
