#include "core/SoapXML.h"

#include <libxml/parser.h>

#include <climits>
#include <mutex>

#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace qv {

std::string publicServiceNamespace() { return pf::Settings::shared().string("soap.serviceNamespace"); }

void ensureXMLReady() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

XMLDocPtr parseOutsideXML(std::string_view bytes) {
    ensureXMLReady();
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    // Without XML_PARSE_NOENT entities stay references; without
    // XML_PARSE_DTDLOAD no external subset is read; NONET forbids fetching.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    return XMLDocPtr(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
}

std::string xmlEscapeText(std::string_view text) { return pf::escapeMarkupText(text); }

bool isXMLText(std::string_view text) {
    if (!pf::isValidUtf8(text)) return false;
    // Control characters other than tab, line feed and carriage return have
    // no place in an XML 1.0 document, not even as references; nor have
    // U+FFFE and U+FFFF (UTF-8 EF BF BE / EF BF BF).
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
            return false;
    }
    return true;
}

std::optional<std::string> adoptXMLString(xmlChar* s) {
    if (!s) return std::nullopt;
    std::string out(reinterpret_cast<const char*>(s));
    xmlFree(s);
    return out;
}

}  // namespace qv
