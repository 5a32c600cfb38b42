/*
 * Writes and reads the single answer text of RequestSubmit as a child element.
 */
#include "core/PublicServiceSvc_RequestSubmitResponse.h"

#include "core/SoapValues.h"
#include "core/SoapXML.h"

namespace qv {

bool PublicServiceSvc_RequestSubmitResponse::addElementsToNode(xmlNodePtr node) const {
    return addTextField(node, "RequestSubmitResult", result_);
}

void PublicServiceSvc_RequestSubmitResponse::deserializeElementsFromNode(xmlNodePtr node) {
    // Other elements are passed over; if the result occurs twice, the later one stays.
    for (xmlNodePtr c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && nodeName(c) == "RequestSubmitResult") result_ = soapvalue::readTextField(c);
}

}  // namespace qv
