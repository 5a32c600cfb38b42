/*
 * Supplies the writing steps that the message types share; a subclass adds its own field elements.
 */
#include "core/SoapObject.h"

#include "core/SoapValues.h"
#include "core/SoapXML.h"

namespace qv {

xmlNodePtr SoapObject::xmlNodeForDoc(xmlDocPtr doc, const std::string& elementName) const {
    xmlNodePtr node = xmlNewDocNode(doc, nullptr, xmlChars(elementName), nullptr);
    if (!node) return nullptr;
    // The new node is not linked into the tree yet, so the prefix is looked up from the root,
    // which must already be set.
    xmlNsPtr xsi = xmlSearchNs(doc, xmlDocGetRootElement(doc), xmlChars("xsi"));
    xmlNewNsProp(node, xsi, xmlChars("type"), xmlChars(xmlTypeName()));
    addAttributesToNode(node);
    if (!addElementsToNode(node)) {
        // Frees the children already attached as well, so nothing half-written remains.
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

bool SoapObject::addTextField(xmlNodePtr node, const char* name, const std::optional<std::string>& value) {
    if (!value) return true;
    xmlNodePtr child = soapvalue::writeText(node->doc, name, *value);
    if (!child) return false;
    xmlAddChild(node, child);
    return true;
}

}  // namespace qv
