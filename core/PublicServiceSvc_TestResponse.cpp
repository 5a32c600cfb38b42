/*
 * Writes and reads the single answer text of Test as a child element.
 */
#include "core/PublicServiceSvc_TestResponse.h"

#include "core/SoapValues.h"
#include "core/SoapXML.h"

namespace qv {

bool PublicServiceSvc_TestResponse::addElementsToNode(xmlNodePtr node) const {
    return addTextField(node, "TestResult", result_);
}

void PublicServiceSvc_TestResponse::deserializeElementsFromNode(xmlNodePtr node) {
    // Only direct children are looked at, and the last TestResult wins.
    for (xmlNodePtr c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nodeName(c) == "TestResult") result_ = soapvalue::readTextField(c);
}

}  // namespace qv
