// Parameters of the operation Test: none.
#pragma once

#include <memory>
#include <string>

#include "core/SoapObject.h"

namespace qv {

// Stands for a call without parameters, so both directions leave the element's content alone.
class PublicServiceSvc_Test : public SoapObject {
    PF_CLASS(PublicServiceSvc_Test, SoapObject)
public:
    std::string xmlTypeName() const override { return "PublicServiceSvc:Test"; }
    // Having nothing to write counts as success; false would report a failed write.
    bool addElementsToNode(xmlNodePtr) const override { return true; }
    void deserializeElementsFromNode(xmlNodePtr) override {}
    static std::shared_ptr<PublicServiceSvc_Test> deserializeNode(xmlNodePtr node) {
        return deserializeAs<PublicServiceSvc_Test>(node);
    }
};

}  // namespace qv
