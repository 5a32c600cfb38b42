// The value kinds of the hospital service's messages: how a field value is
// written as an element and read back from one. The service's own messages
// use text only; number, date, bytes and boolean complete the set.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>

#include "core/USBoolean.h"
#include "platform/foundation/Value.h"

namespace qv::soapvalue {

// Writing: a new element <name>value</name> for the document. Text is kept
// as it stands (the writer escapes "<" and "&" on output, so the receiver
// reads back the same text). nullptr for text that XML cannot carry (not
// UTF-8, or control characters XML 1.0 forbids).
xmlNodePtr writeText(xmlDocPtr doc, const std::string& name, const std::string& text);
xmlNodePtr writeNumber(xmlDocPtr doc, const std::string& name, double number);
xmlNodePtr writeDate(xmlDocPtr doc, const std::string& name, pf::Date date);
xmlNodePtr writeBytes(xmlDocPtr doc, const std::string& name, const pf::Bytes& bytes);
xmlNodePtr writeBoolean(xmlDocPtr doc, const std::string& name, const USBoolean& value);

// Reading: nullopt / nullptr when the element yields no value.
std::optional<std::string> readText(xmlNodePtr element);
std::optional<double> readNumber(xmlNodePtr element);
std::optional<pf::Date> readDate(xmlNodePtr element);
std::optional<pf::Bytes> readBytes(xmlNodePtr element);
std::shared_ptr<USBoolean> readBoolean(xmlNodePtr element);

// Reads a message field by the element's xsi:type: without one, as text;
// with one, by the message type it names (resolved through the namespace
// table). Gives nil for no value, a text, or a message object.
pf::Value readField(xmlNodePtr element);
// readField for a text field: a typed value is not a text and gives nullopt.
std::optional<std::string> readTextField(xmlNodePtr element);

// ISO 8601 text of a date ("2026-01-05T09:00:00Z") and back.
std::string iso8601(pf::Date date);
std::optional<pf::Date> parseISO8601(std::string_view text);

}  // namespace qv::soapvalue
