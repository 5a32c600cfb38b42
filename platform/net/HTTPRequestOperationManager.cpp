#include "platform/net/HTTPRequestOperationManager.h"

#include "platform/net/JSONResponseSerializer.h"

namespace pf {

HTTPRequestOperationManager::HTTPRequestOperationManager()
    : requestSerializer_(HTTPRequestSerializer::serializer()),
      responseSerializer_(JSONResponseSerializer::serializer()) {}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::HTTPRequestOperationWithRequest(
    const NSURLRequest& request, Success success, Failure failure) {
    NSURLRequest passed = request;
    if (gatePass_) passed.setGatePass(gatePass_);
    auto op = std::make_shared<HTTPRequestOperation>(HTTPRequestOperation::Made(), passed);
    op->setResponseSerializer(responseSerializer_);
    op->setCompletionBlockWithSuccess(std::move(success), std::move(failure));
    return op;
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::enqueue(const NSURLRequest& request, Success success,
                                                                           Failure failure) {
    auto op = HTTPRequestOperationWithRequest(request, std::move(success), std::move(failure));
    queue_.addOperation(op);
    return op;
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::GET(const std::string& url, const Value& parameters,
                                                                       Success success, Failure failure) {
    return enqueue(requestSerializer_->requestWithMethod("GET", url, parameters), std::move(success),
                   std::move(failure));
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::POST(const std::string& url, const Value& parameters,
                                                                        Success success, Failure failure) {
    return enqueue(requestSerializer_->requestWithMethod("POST", url, parameters), std::move(success),
                   std::move(failure));
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::POSTConstructingBodyWithBlock(
    const std::string& url, const Value& parameters, const std::function<void(MultipartFormData&)>& block,
    Success success, Failure failure) {
    return enqueue(requestSerializer_->multipartFormRequestWithMethod("POST", url, parameters, block),
                   std::move(success), std::move(failure));
}

}  // namespace pf
