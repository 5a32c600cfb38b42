// libxml2 plumbing shared by the hospital-system client: owned documents,
// the one safe way to parse XML that comes from outside, text escaping for
// documents built by hand, and the standard namespace URIs of SOAP.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct XMLDocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using XMLDocPtr = std::unique_ptr<xmlDoc, XMLDocFree>;

// Standard namespace URIs (fixed by the W3C and SOAP recommendations).
inline constexpr const char* kSoap11EnvelopeNS = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoap12EnvelopeNS = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr const char* kXSLTNS = "http://www.w3.org/1999/XSL/Transform";
inline constexpr const char* kXMLSchemaInstanceNS = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kXMLSchemaNS = "http://www.w3.org/2001/XMLSchema";

// The hospital web service's target namespace (setting soap.serviceNamespace).
std::string publicServiceNamespace();

// Initialises libxml2 once for all threads.
void ensureXMLReady();

// Parses XML received from outside: never touches the network, never loads
// a DTD or an external entity, never substitutes entities into the tree, and
// reports nothing to the console. nullptr when the bytes are not a
// well-formed document.
XMLDocPtr parseOutsideXML(std::string_view bytes);

// Text with "&", "<", ">", '"' and "'" written as the predefined entities, for
// putting a value into an XML document that is assembled as text.
std::string xmlEscapeText(std::string_view text);

// True when the text is UTF-8 made only of characters that XML 1.0 allows.
bool isXMLText(std::string_view text);

// Takes ownership of a string that libxml2 allocated; nullopt for nullptr.
std::optional<std::string> adoptXMLString(xmlChar* s);

inline const xmlChar* xmlChars(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
inline const xmlChar* xmlChars(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
inline std::string_view nodeName(const xmlNode* n) {
    return n && n->name ? std::string_view(reinterpret_cast<const char*>(n->name)) : std::string_view();
}

}  // namespace qv
