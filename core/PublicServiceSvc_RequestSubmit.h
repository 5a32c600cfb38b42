// Parameters of the operation RequestSubmit: a request code ("20108") and the
// request document (root Request) as text.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/SoapObject.h"

namespace qv {

// Holds the two texts of one RequestSubmit call. The setters fill them and addElementsToNode
// writes them out; deserializeNode goes the other way, building an object from a node through
// deserializeAs.
class PublicServiceSvc_RequestSubmit : public SoapObject {
    PF_CLASS(PublicServiceSvc_RequestSubmit, SoapObject)
public:
    // The prefix must stay the one PublicServiceSvc::initialize registers for the service
    // namespace.
    std::string xmlTypeName() const override { return "PublicServiceSvc:RequestSubmit"; }
    bool addElementsToNode(xmlNodePtr node) const override;
    void deserializeElementsFromNode(xmlNodePtr node) override;
    static std::shared_ptr<PublicServiceSvc_RequestSubmit> deserializeNode(xmlNodePtr node) {
        return deserializeAs<PublicServiceSvc_RequestSubmit>(node);
    }

    const std::optional<std::string>& RequestCode() const { return requestCode_; }
    void setRequestCode(std::optional<std::string> v) { requestCode_ = std::move(v); }
    const std::optional<std::string>& RequestXML() const { return requestXML_; }
    void setRequestXML(std::optional<std::string> v) { requestXML_ = std::move(v); }

private:
    // Without a value the field was neither set nor read, which is distinct from an empty text.
    std::optional<std::string> requestCode_;
    std::optional<std::string> requestXML_;
};

}  // namespace qv
