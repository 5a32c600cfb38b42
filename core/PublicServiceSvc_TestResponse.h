// Answer of the operation Test: one text.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/SoapObject.h"

namespace qv {

// Holds the one text that Test answers with, filled from a node by deserializeElementsFromNode or
// directly by the setter, and written back by addElementsToNode.
class PublicServiceSvc_TestResponse : public SoapObject {
    PF_CLASS(PublicServiceSvc_TestResponse, SoapObject)
public:
    std::string xmlTypeName() const override { return "PublicServiceSvc:TestResponse"; }
    bool addElementsToNode(xmlNodePtr node) const override;
    void deserializeElementsFromNode(xmlNodePtr node) override;
    static std::shared_ptr<PublicServiceSvc_TestResponse> deserializeNode(xmlNodePtr node) {
        return deserializeAs<PublicServiceSvc_TestResponse>(node);
    }

    const std::optional<std::string>& TestResult() const { return result_; }
    void setTestResult(std::optional<std::string> v) { result_ = std::move(v); }

private:
    // No value means that no TestResult was read or set; an empty text is a different state.
    std::optional<std::string> result_;
};

}  // namespace qv
