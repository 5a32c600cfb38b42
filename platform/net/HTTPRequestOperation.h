// One HTTP exchange of the HTTP client: sends its request through the
// connection loader, collects the answer, checks it with its response
// serializer and calls the success or the failure block on the main queue.
// Success means a status of 200 to 299 and an acceptable content type; on
// failure the answer (response, data, text) is still there. No whole answer
// (no server, time-out, connection lost half-way) fails with the loader's
// error and no response.
//
// Only the HTTP client makes one (HTTPRequestOperationManager): an exchange
// with a server is made by the client its sender owns (for the
// application's own servers, its request layer), never by a screen, which
// sees this type declared only, as what the answer it is handed came by.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/net/HTTPResponseSerializer.h"
#include "platform/net/NSURLConnection.h"

namespace pf {

class HTTPRequestOperation : public NSObject, public NSURLConnectionDelegate {
    PF_CLASS(HTTPRequestOperation, NSObject)
public:
    using Success = std::function<void(HTTPRequestOperation& operation, const Value& responseObject)>;
    using Failure = std::function<void(HTTPRequestOperation& operation, const NSError& error)>;
    // Bytes written in this step, in all, and the body's size.
    using UploadProgress = std::function<void(std::int64_t bytesWritten, std::int64_t totalBytesWritten,
                                              std::int64_t totalBytesExpectedToWrite)>;

    // What only the HTTP client can make, so only it makes an operation.
    class Made {
        friend class HTTPRequestOperationManager;
        Made() = default;
    };
    HTTPRequestOperation(Made, NSURLRequest request);
    HTTPRequestOperation(const HTTPRequestOperation&) = delete;
    HTTPRequestOperation& operator=(const HTTPRequestOperation&) = delete;

    const std::shared_ptr<HTTPResponseSerializer>& responseSerializer() const { return serializer_; }
    void setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> s) { serializer_ = std::move(s); }
    void setCompletionBlockWithSuccess(Success success, Failure failure);
    void setUploadProgressBlock(UploadProgress block) { uploadProgress_ = std::move(block); }

    // Sends the request (from any thread); the blocks run on the main queue.
    void start();
    // Stops the exchange; the failure block gets NSURLErrorCancelled.
    void cancel();

    const NSURLRequest& request() const { return request_; }
    // The answer's head; absent when no answer came.
    const std::optional<NSHTTPURLResponse>& response() const { return response_; }
    const std::string& responseData() const { return data_; }
    // The body as text in the answer's charset (UTF-8 when none is named);
    // absent when no answer came or the bytes are not text in that charset.
    std::optional<std::string> responseString() const;
    const Value& responseObject() const { return object_; }
    const std::optional<NSError>& error() const { return error_; }

    bool isExecuting() const { return started_ && !finished_; }
    bool isFinished() const { return finished_; }
    bool isCancelled() const { return cancelled_; }

    // The loader's callbacks.
    void connectionDidReceiveResponse(NSURLConnection&, const NSHTTPURLResponse& response) override;
    void connectionDidReceiveData(NSURLConnection&, const std::string& data) override;
    void connectionDidSendBodyData(NSURLConnection&, std::int64_t bytesWritten, std::int64_t totalBytesWritten,
                                   std::int64_t totalBytesExpectedToWrite) override;
    void connectionDidFinishLoading(NSURLConnection&) override;
    void connectionDidFailWithError(NSURLConnection&, const NSError& error) override;

private:
    void complete();

    NSURLRequest request_;
    std::shared_ptr<HTTPResponseSerializer> serializer_;
    Success success_;
    Failure failure_;
    UploadProgress uploadProgress_;
    std::shared_ptr<NSURLConnection> connection_;
    std::optional<NSHTTPURLResponse> response_;
    std::string data_;
    Value object_;
    std::optional<NSError> error_;
    bool started_ = false, finished_ = false, cancelled_ = false;
};

}  // namespace pf
