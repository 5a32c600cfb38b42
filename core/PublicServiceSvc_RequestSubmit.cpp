/*
 * Writes and reads the two text parameters of a RequestSubmit call as child elements.
 */
#include "core/PublicServiceSvc_RequestSubmit.h"

#include "core/SoapValues.h"
#include "core/SoapXML.h"

namespace qv {

bool PublicServiceSvc_RequestSubmit::addElementsToNode(xmlNodePtr node) const {
    // RequestCode goes first, and if it fails RequestXML is not attempted.
    return addTextField(node, "RequestCode", requestCode_) && addTextField(node, "RequestXML", requestXML_);
}

void PublicServiceSvc_RequestSubmit::deserializeElementsFromNode(xmlNodePtr node) {
    for (xmlNodePtr c = node->children; c; c = c->next) {
        // Whitespace between elements can arrive as text nodes. A repeated element overwrites the
        // earlier value.
        if (c->type != XML_ELEMENT_NODE) continue;
        if (nodeName(c) == "RequestCode") requestCode_ = soapvalue::readTextField(c);
        else if (nodeName(c) == "RequestXML") requestXML_ = soapvalue::readTextField(c);
    }
}

}  // namespace qv
