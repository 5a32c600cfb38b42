/*
 * Builds the envelope as a libxml2 tree and dumps it to a string. The root and its namespaces come
 * first, since the parts are created in the soap namespace declared there; appendPart then hangs
 * the messages below. Any failure drops the whole tree, so a partial envelope is not returned.
 */
#include "core/PublicServiceSoap_envelope.h"

#include "core/SoapXML.h"
#include "platform/foundation/Log.h"

namespace qv {

PublicServiceSoap_envelope& PublicServiceSoap_envelope::sharedInstance() {
    static PublicServiceSoap_envelope envelope;
    return envelope;
}

namespace {
bool appendPart(xmlDocPtr doc, xmlNodePtr root, xmlNsPtr soap, const char* partName, const SoapElements& elements) {
    // No elements is a success without output, which is how a call without headers gets no
    // soap:Header.
    if (elements.empty()) return true;
    xmlNodePtr part = xmlNewDocNode(doc, soap, xmlChars(partName), nullptr);
    if (!part) return false;
    // Attached at once, so that the document owns the part and frees it if a message below fails.
    xmlAddChild(root, part);
    for (const auto& [name, message] : elements) {
        // A null message is skipped, but its part has already been written and may stay empty.
        if (!message) continue;
        xmlNodePtr node = message->xmlNodeForDoc(doc, name);
        if (!node) return false;
        xmlAddChild(part, node);
    }
    return true;
}
}  // namespace

std::optional<std::string> PublicServiceSoap_envelope::serializedFormUsingHeaderElements(
    const SoapElements& headerElements, const SoapElements& bodyElements) const {
    ensureXMLReady();
    XMLDocPtr doc(xmlNewDoc(xmlChars("1.0")));
    xmlNodePtr root = doc ? xmlNewDocNode(doc.get(), nullptr, xmlChars("Envelope"), nullptr) : nullptr;
    if (!root) {
        pf::logLine("Error creating the xml document tree");
        return std::nullopt;
    }
    xmlDocSetRootElement(doc.get(), root);
    // A namespace declaration needs a node to sit on, so the root is created without one and moved
    // into soap afterwards.
    xmlNsPtr soap = xmlNewNs(root, xmlChars(kSoap11EnvelopeNS), xmlChars("soap"));
    xmlSetNs(root, soap);
    xmlNsPtr xsl = xmlNewNs(root, xmlChars(kXSLTNS), xmlChars("xsl"));
    xmlNewNs(root, xmlChars(kXMLSchemaInstanceNS), xmlChars("xsi"));
    xmlNewNs(root, xmlChars(kXMLSchemaNS), xmlChars("xsd"));
    xmlNewNs(root, xmlChars(publicServiceNamespace()), xmlChars("PublicServiceSvc"));
    xmlNewNsProp(root, xsl, xmlChars("version"), xmlChars("1.0"));

    if (!appendPart(doc.get(), root, soap, "Header", headerElements) ||
        !appendPart(doc.get(), root, soap, "Body", bodyElements)) {
        pf::logLine("Error creating the xml document tree: a value cannot be written as XML text");
        return std::nullopt;
    }

    xmlChar* buffer = nullptr;
    int size = 0;
    // No output encoding named: the declaration carries none and everything
    // outside ASCII is written as a character reference.
    xmlDocDumpFormatMemory(doc.get(), &buffer, &size, 1);
    if (!buffer) {
        pf::logLine("Error creating the xml document tree");
        return std::nullopt;
    }
    // Copied by length before the release; the buffer was allocated by libxml2 and has to go back
    // through xmlFree. A character such as U+4E2D stands in it as &#x4E2D;.
    std::string out(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
    xmlFree(buffer);
    return out;
}

}  // namespace qv
