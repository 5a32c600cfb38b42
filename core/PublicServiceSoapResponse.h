// The result of one hospital-system call: the answer's body parts (message
// objects and SOAPFault records, in document order) or the error that ended
// the call.
#pragma once

#include <optional>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

namespace qv {

class PublicServiceSoapResponse : public pf::NSObject {
    PF_CLASS(PublicServiceSoapResponse, pf::NSObject)
public:
    // The answer's SOAP header parts; these operations never fill it.
    const std::vector<pf::ObjectRef>& headers() const { return headers_; }
    // Absent when no answer was read.
    const std::optional<std::vector<pf::ObjectRef>>& bodyParts() const { return bodyParts_; }
    void setBodyParts(std::optional<std::vector<pf::ObjectRef>> parts) { bodyParts_ = std::move(parts); }
    const std::optional<pf::NSError>& error() const { return error_; }
    void setError(std::optional<pf::NSError> error) { error_ = std::move(error); }

private:
    std::vector<pf::ObjectRef> headers_;
    std::optional<std::vector<pf::ObjectRef>> bodyParts_;
    std::optional<pf::NSError> error_;
};

}  // namespace qv
