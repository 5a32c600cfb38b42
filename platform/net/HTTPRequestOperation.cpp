#include "platform/net/HTTPRequestOperation.h"

#include <unicode/ucnv.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Text.h"
#include "platform/net/NSURLError.h"

namespace pf {

HTTPRequestOperation::HTTPRequestOperation(Made, NSURLRequest request)
    : request_(std::move(request)), serializer_(HTTPResponseSerializer::serializer()) {}

void HTTPRequestOperation::setCompletionBlockWithSuccess(Success success, Failure failure) {
    success_ = std::move(success);
    failure_ = std::move(failure);
}

void HTTPRequestOperation::start() {
    if (started_ || cancelled_) return;
    started_ = true;
    // The main loop lives for the whole process; this handle to it never
    // expires.
    static const std::shared_ptr<RunLoop> mainLoop(&RunLoop::main(), [](RunLoop*) {});
    connection_ = NSURLConnection::create(NSURLConnection::Made(), request_, self<HTTPRequestOperation>(), false);
    connection_->scheduleInRunLoop(mainLoop);
    connection_->start();
}

void HTTPRequestOperation::cancel() {
    if (finished_ || cancelled_) return;
    cancelled_ = true;
    if (!started_) return;
    if (connection_) connection_->cancel();
    auto me = self<HTTPRequestOperation>();
    dispatchAsyncMain([me] {
        me->error_ = makeURLError(NSURLErrorCancelled, me->request_.URL());
        me->complete();
    });
}

void HTTPRequestOperation::connectionDidReceiveResponse(NSURLConnection&, const NSHTTPURLResponse& response) {
    response_ = response;
    data_.clear();
}

void HTTPRequestOperation::connectionDidReceiveData(NSURLConnection&, const std::string& data) { data_ += data; }

void HTTPRequestOperation::connectionDidSendBodyData(NSURLConnection&, std::int64_t bytesWritten,
                                                     std::int64_t totalBytesWritten, std::int64_t totalExpected) {
    if (uploadProgress_) uploadProgress_(bytesWritten, totalBytesWritten, totalExpected);
}

void HTTPRequestOperation::connectionDidFinishLoading(NSURLConnection&) {
    std::optional<NSError> error;
    if (!response_) error = makeURLError(NSURLErrorBadServerResponse, request_.URL());
    else if (serializer_) object_ = serializer_->responseObjectForResponse(*response_, data_, &error);
    else object_ = Value(Bytes(data_.begin(), data_.end()));
    error_ = error;
    auto me = self<HTTPRequestOperation>();
    dispatchAsyncMain([me] { me->complete(); });
}

void HTTPRequestOperation::connectionDidFailWithError(NSURLConnection&, const NSError& error) {
    // An answer cut off on the way is no answer: its head and the bytes that
    // came are dropped with it.
    response_.reset();
    data_.clear();
    error_ = error;
    auto me = self<HTTPRequestOperation>();
    dispatchAsyncMain([me] { me->complete(); });
}

void HTTPRequestOperation::complete() {
    if (finished_) return;
    finished_ = true;
    connection_.reset();
    // The blocks are let go once called, with what they hold.
    Success success = std::move(success_);
    Failure failure = std::move(failure_);
    uploadProgress_ = nullptr;
    if (error_) {
        if (failure) failure(*this, *error_);
    } else if (success) {
        success(*this, object_);
    }
}

std::optional<std::string> HTTPRequestOperation::responseString() const {
    if (!response_) return std::nullopt;
    std::string charset = lowercase(response_->textEncodingName());
    if (charset.empty() || charset == "utf-8" || charset == "utf8") {
        if (!isValidUtf8(data_)) return std::nullopt;
        return data_;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter* from = ucnv_open(charset.c_str(), &status);
    if (U_FAILURE(status)) return std::nullopt;
    ucnv_setToUCallBack(from, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string utf16(data_.size() * 2 + 1, u'\0');
    int32_t n = ucnv_toUChars(from, reinterpret_cast<UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()),
                              data_.data(), static_cast<int32_t>(data_.size()), &status);
    ucnv_close(from);
    if (U_FAILURE(status)) return std::nullopt;
    utf16.resize(static_cast<std::size_t>(n));
    return fromUtf16(utf16);
}

}  // namespace pf
