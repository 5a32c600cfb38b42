// Told when a hospital-system call completes.
#pragma once

#include <memory>

namespace qv {

// Lets an operation report its end to an object it does not own: it holds this interface weakly
// and calls it at most once per start.
class PublicServiceSoapOperation;
class PublicServiceSoapResponse;

class PublicServiceSoapResponseDelegate {
public:
    virtual ~PublicServiceSoapResponseDelegate() = default;
    // operation:completedWithResponse:
    virtual void operationCompletedWithResponse(PublicServiceSoapOperation& operation,
                                                const std::shared_ptr<PublicServiceSoapResponse>& response) = 0;
};

}  // namespace qv
