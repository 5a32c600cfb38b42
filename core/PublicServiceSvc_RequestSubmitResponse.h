// Answer of the operation RequestSubmit: the hospital system's answer
// document (root Response) as text.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/SoapObject.h"

namespace qv {

// Holds the one text that RequestSubmit answers with. Reading a node fills it through
// deserializeElementsFromNode, and the caller takes it from RequestSubmitResult and parses it as a
// document of its own.
class PublicServiceSvc_RequestSubmitResponse : public SoapObject {
    PF_CLASS(PublicServiceSvc_RequestSubmitResponse, SoapObject)
public:
    std::string xmlTypeName() const override { return "PublicServiceSvc:RequestSubmitResponse"; }
    bool addElementsToNode(xmlNodePtr node) const override;
    void deserializeElementsFromNode(xmlNodePtr node) override;
    static std::shared_ptr<PublicServiceSvc_RequestSubmitResponse> deserializeNode(xmlNodePtr node) {
        return deserializeAs<PublicServiceSvc_RequestSubmitResponse>(node);
    }

    const std::optional<std::string>& RequestSubmitResult() const { return result_; }
    void setRequestSubmitResult(std::optional<std::string> v) { result_ = std::move(v); }

private:
    // Stays without a value when the answer has no RequestSubmitResult element, so check before
    // using it.
    std::optional<std::string> result_;
};

}  // namespace qv
