// A SOAP fault found among an answer's body parts, SOAP 1.1 or 1.2.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"

namespace qv {

class SOAPFault : public pf::NSObject {
    PF_CLASS(SOAPFault, pf::NSObject)
public:
    // Reads a fault element by its namespace: SOAP 1.1 (faultcode,
    // faultstring, faultactor, detail), SOAP 1.2 (Code/Value, Reason, Node,
    // Detail); any other namespace gives a record with nothing set.
    static std::shared_ptr<SOAPFault> deserializeNode(xmlNodePtr node);

    const std::optional<std::string>& faultcode() const { return faultcode_; }
    const std::optional<std::string>& faultstring() const { return faultstring_; }
    const std::optional<std::string>& faultactor() const { return faultactor_; }
    const std::optional<std::string>& detail() const { return detail_; }
    void setFaultcode(std::optional<std::string> v) { faultcode_ = std::move(v); }
    void setFaultstring(std::optional<std::string> v) { faultstring_ = std::move(v); }
    void setFaultactor(std::optional<std::string> v) { faultactor_ = std::move(v); }
    void setDetail(std::optional<std::string> v) { detail_ = std::move(v); }

    // faultstring without the server framework's exception prefix and stack
    // trace.
    std::optional<std::string> simpleFaultString() const;

private:
    std::optional<std::string> faultcode_, faultstring_, faultactor_, detail_;
};

}  // namespace qv
