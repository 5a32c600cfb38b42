/*
 * Turns a fault element into a record whose four texts each stay unset unless the element supplies
 * them. The element's namespace picks the SOAP version, and the version picks the child names to
 * look for, so both versions end up in the same fields. A caller wanting a message to show takes
 * it from the record through simpleFaultString.
 */
#include "core/SOAPFault.h"

#include <cstring>

#include "core/SoapValues.h"
#include "core/SoapXML.h"
#include "platform/foundation/Text.h"

namespace qv {

std::shared_ptr<SOAPFault> SOAPFault::deserializeNode(xmlNodePtr node) {
    auto fault = std::make_shared<SOAPFault>();
    const char* uri = node->ns && node->ns->href ? reinterpret_cast<const char*>(node->ns->href) : "";
    bool soap11 = std::strcmp(uri, kSoap11EnvelopeNS) == 0;
    bool soap12 = std::strcmp(uri, kSoap12EnvelopeNS) == 0;
    // The record is returned empty, not as nullptr, so callers can use the result without a check.
    if (!soap11 && !soap12) return fault;
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        std::string_view name = nodeName(c);
        if (soap11) {
            if (name == "faultcode") fault->faultcode_ = soapvalue::readText(c);
            else if (name == "faultstring") fault->faultstring_ = soapvalue::readText(c);
            else if (name == "faultactor") fault->faultactor_ = soapvalue::readText(c);
            else if (name == "detail") fault->detail_ = soapvalue::readText(c);
        } else if (name == "Code") {
            // Only direct children count, so a Value nested deeper, as in a Subcode, cannot
            // replace the main code.
            for (xmlNodePtr v = c->children; v; v = v->next) {
                if (v->type == XML_ELEMENT_NODE && nodeName(v) == "Value") {
                    fault->faultcode_ = soapvalue::readText(v);
                    break;
                }
            }
        } else if (name == "Reason") {
            // SOAP 1.2 puts the reason in nested Text elements; xmlNodeGetContent collects text
            // from all descendants, where readText sees only direct text.
            fault->faultstring_ = adoptXMLString(xmlNodeGetContent(c));
        } else if (name == "Node") {
            fault->faultactor_ = soapvalue::readText(c);
        } else if (name == "Detail") {
            fault->detail_ = soapvalue::readText(c);
        }
    }
    return fault;
}

std::optional<std::string> SOAPFault::simpleFaultString() const {
    if (!faultstring_) return std::nullopt;
    // Works on a copy, so faultstring_ keeps the full text.
    // "System.Web.Services.Protocols.SoapException: Bad id\n   at A.B()" becomes "Bad id".
    std::string s = pf::replaceAll(*faultstring_, "System.Web.Services.Protocols.SoapException: ", "");
    auto at = s.find("\n   at ");
    if (at != std::string::npos) s.resize(at);
    return s;
}

}  // namespace qv
