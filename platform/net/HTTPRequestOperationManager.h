// The HTTP client: a request serializer, a response serializer and an
// operation queue. GET and POST make an operation from the serializers, add
// it to the queue (which starts it) and return it; completions come on the
// main queue. By default requests are plain and answers are read as JSON.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/net/HTTPOperationQueue.h"
#include "platform/net/HTTPRequestOperation.h"
#include "platform/net/HTTPRequestSerializer.h"
#include "platform/net/HTTPResponseSerializer.h"

namespace pf {

class HTTPRequestOperationManager : public NSObject {
    PF_CLASS(HTTPRequestOperationManager, NSObject)
public:
    using Success = HTTPRequestOperation::Success;
    using Failure = HTTPRequestOperation::Failure;

    HTTPRequestOperationManager();
    static std::shared_ptr<HTTPRequestOperationManager> manager() {
        return std::make_shared<HTTPRequestOperationManager>();
    }

    const std::shared_ptr<HTTPRequestSerializer>& requestSerializer() const { return requestSerializer_; }
    void setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> s) { requestSerializer_ = std::move(s); }
    const std::shared_ptr<HTTPResponseSerializer>& responseSerializer() const { return responseSerializer_; }
    void setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> s) { responseSerializer_ = std::move(s); }
    HTTPOperationQueue& operationQueue() { return queue_; }
    // The pass every request of this client carries (RequestGate.h).
    void setGatePass(std::uint64_t pass) { gatePass_ = pass; }

    // An operation for a prepared request with this client's response
    // serializer; not started (add it to the operation queue).
    std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationWithRequest(const NSURLRequest& request, Success success,
                                                                          Failure failure);
    std::shared_ptr<HTTPRequestOperation> GET(const std::string& url, const Value& parameters, Success success,
                                              Failure failure);
    std::shared_ptr<HTTPRequestOperation> POST(const std::string& url, const Value& parameters, Success success,
                                               Failure failure);
    // A multipart POST: parameters as fields, then the parts the block adds.
    std::shared_ptr<HTTPRequestOperation> POSTConstructingBodyWithBlock(
        const std::string& url, const Value& parameters, const std::function<void(MultipartFormData&)>& block,
        Success success, Failure failure);

private:
    std::shared_ptr<HTTPRequestOperation> enqueue(const NSURLRequest& request, Success success, Failure failure);

    std::shared_ptr<HTTPRequestSerializer> requestSerializer_;
    std::shared_ptr<HTTPResponseSerializer> responseSerializer_;
    HTTPOperationQueue queue_;
    std::uint64_t gatePass_ = 0;
};

}  // namespace pf
