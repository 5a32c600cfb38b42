/*
 * Parses the answer's bytes and walks from the root to each Body and then to its direct children.
 * Children that match the expected response name or are a fault become objects through their own
 * deserializeNode; others are skipped. Early returns leave the result filled just as far as
 * reading got.
 */
#include "core/SoapAnswerReader.h"

#include "core/PublicServiceSvc.h"
#include "core/PublicServiceSvc_RequestSubmitResponse.h"
#include "core/PublicServiceSvc_TestResponse.h"
#include "core/SOAPFault.h"
#include "core/SoapXML.h"

namespace qv {

namespace {
// Compares the prefix as written, not the namespace behind it. SOAPFault::deserializeNode checks
// the namespace itself.
bool hasSoapPrefix(const xmlNode* n) {
    return n->ns && n->ns->prefix && std::string_view(reinterpret_cast<const char*>(n->ns->prefix)) == "soap";
}
}  // namespace

SoapAnswer readSoapAnswer(std::string_view bytes, SoapOperationKind kind) {
    // Typed fields are resolved through the namespace table, which the
    // service factory fills.
    PublicServiceSvc::initialize();
    SoapAnswer answer;
    XMLDocPtr doc = parseOutsideXML(bytes);
    if (!doc) return answer;
    // Set as soon as parsing succeeds, so a well-formed document without a Body differs from
    // unreadable bytes.
    answer.wellFormed = true;
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    if (!root) return answer;
    const std::string_view responseName =
        kind == SoapOperationKind::RequestSubmit ? "RequestSubmitResponse" : "TestResponse";
    for (xmlNodePtr body = root->children; body; body = body->next) {
        if (body->type != XML_ELEMENT_NODE || nodeName(body) != "Body") continue;
        std::vector<pf::ObjectRef> parts;
        for (xmlNodePtr c = body->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (nodeName(c) == responseName) {
                if (kind == SoapOperationKind::RequestSubmit)
                    parts.push_back(PublicServiceSvc_RequestSubmitResponse::deserializeNode(c));
                else parts.push_back(PublicServiceSvc_TestResponse::deserializeNode(c));
            } else if (hasSoapPrefix(c) && nodeName(c) == "Fault") {
                parts.push_back(SOAPFault::deserializeNode(c));
            }
        }
        // Assigned even when parts is empty, and replaces the parts of an earlier Body.
        answer.bodyParts = std::move(parts);
    }
    return answer;
}

}  // namespace qv
