/*
 * Runs SOAP calls against one address, blocking or not. The entry points wrap the parameters in an
 * operation and start it; the operation writes its envelope and comes back to
 * sendHTTPCallUsingBody, which builds the POST and opens the connection with the operation as its
 * delegate. A blocking call makes the binding its own delegate and services the run loop until
 * synchronousOperationComplete_ is set or the operation is finished. That flag and the cookies
 * belong to the binding, so overlapping calls on one binding would share them.
 */
#include "core/PublicServiceSoap.h"

#include "core/PublicServiceSoapOperation.h"
#include "core/PublicServiceSoap_RequestSubmit.h"
#include "core/PublicServiceSoap_Test.h"
#include "core/RequestRoad.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/NSURL.h"
#include "platform/net/NSURLConnection.h"

namespace pf {

// The road's maker of its connections, here alone: nothing else makes one
// to the hospitals (NSURLConnection::Made).
struct RoadConnections {
    static std::shared_ptr<NSURLConnection> open(const NSURLRequest& request,
                                                 std::shared_ptr<NSURLConnectionDelegate> delegate) {
        return NSURLConnection::connectionWithRequest(NSURLConnection::Made(), request, std::move(delegate));
    }
};

}  // namespace pf

namespace qv {

namespace {
// The Host field: the address's host name alone, without its port (an IPv6
// literal keeps its brackets).
std::string hostField(const std::string& address) {
    auto url = pf::NSURL::URLWithString(address);
    if (!url) return {};
    std::string host = url->host();
    // A colon in the host marks an IPv6 literal: ::1 becomes [::1], while a plain name passes
    // unchanged.
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return host;
}
}  // namespace

void PublicServiceSoap::addCookie(const std::optional<pf::NSHTTPCookie>& cookie) {
    if (!cookie) return;
    // While no list exists, sendHTTPCallUsingBody adds no cookie fields; the first cookie creates
    // it.
    if (!cookies_) cookies_.emplace();
    cookies_->push_back(*cookie);
}

std::shared_ptr<PublicServiceSoapResponse> PublicServiceSoap::RequestSubmitUsingParameters(
    std::shared_ptr<PublicServiceSvc_RequestSubmit> parameters) {
    auto me = self<PublicServiceSoap>();
    return performSynchronousOperation(std::make_shared<PublicServiceSoap_RequestSubmit>(
        me, std::weak_ptr<PublicServiceSoapResponseDelegate>(me), std::move(parameters)));
}

// The operation holds the delegate weakly, so the caller must keep it alive; once it is gone, a
// finished answer is not even parsed.
void PublicServiceSoap::RequestSubmitAsyncUsingParameters(std::shared_ptr<PublicServiceSvc_RequestSubmit> parameters,
                                                          std::weak_ptr<PublicServiceSoapResponseDelegate> delegate) {
    performAsynchronousOperation(std::make_shared<PublicServiceSoap_RequestSubmit>(
        self<PublicServiceSoap>(), std::move(delegate), std::move(parameters)));
}

std::shared_ptr<PublicServiceSoapResponse> PublicServiceSoap::TestUsingParameters(
    std::shared_ptr<PublicServiceSvc_Test> parameters) {
    auto me = self<PublicServiceSoap>();
    return performSynchronousOperation(std::make_shared<PublicServiceSoap_Test>(
        me, std::weak_ptr<PublicServiceSoapResponseDelegate>(me), std::move(parameters)));
}

void PublicServiceSoap::TestAsyncUsingParameters(std::shared_ptr<PublicServiceSvc_Test> parameters,
                                                 std::weak_ptr<PublicServiceSoapResponseDelegate> delegate) {
    performAsynchronousOperation(std::make_shared<PublicServiceSoap_Test>(self<PublicServiceSoap>(),
                                                                          std::move(delegate), std::move(parameters)));
}

std::shared_ptr<PublicServiceSoapResponse> PublicServiceSoap::performSynchronousOperation(
    const std::shared_ptr<PublicServiceSoapOperation>& operation) {
    // Cleared before the start, since a flag left set by an earlier call would end the wait at
    // once.
    synchronousOperationComplete_ = false;
    operation->start();
    // The connection reports on this thread's loop; the wait ends when the
    // delegate was told or the connection is over without telling it. The
    // connection always ends, at the latest at its time-out.
    pf::RunLoop& loop = pf::RunLoop::current();
    // The 3600 seconds bound a single run of the loop, not the call: the while starts another run
    // as long as neither condition holds. isFinished covers an operation that ended without
    // calling the binding.
    auto done = [&] { return synchronousOperationComplete_ || operation->isFinished(); };
    while (!done()) loop.runUntil(done, 3600.0);
    return operation->response();
}

void PublicServiceSoap::performAsynchronousOperation(const std::shared_ptr<PublicServiceSoapOperation>& operation) {
    // The binding keeps no reference to the operation. After this returns, the operation can live
    // only through the shared pointers that main passed on, to the connection or to the posted
    // failure.
    operation->start();
}

void PublicServiceSoap::sendHTTPCallUsingBody(const std::string& body, const std::string& soapAction,
                                              const std::shared_ptr<PublicServiceSoapOperation>& operation) {
    pf::NSURLRequest request(address_, pf::NSURLRequestCachePolicy::ReloadIgnoringLocalAndRemoteCacheData,
                             defaultTimeout_);
    // The cookie fields go in first, as this call takes a whole set of fields; the single ones
    // below are then added to it.
    if (cookies_) request.setAllHTTPHeaderFields(pf::NSHTTPCookie::requestHeaderFieldsWithCookies(*cookies_));
    request.setValue(pf::Settings::shared().string("soap.userAgent"), "User-Agent");
    request.setValue(soapAction, "SOAPAction");
    request.setValue("text/xml; charset=utf-8", "Content-Type");
    // Content-Length counts bytes, which is what size() gives; the cast matches %lu.
    request.setValue(pf::format("%lu", static_cast<unsigned long>(body.size())), "Content-Length");
    request.setValue(hostField(address_), "Host");
    request.setHTTPMethod("POST");
    request.setHTTPBody(body);
    request.setGatePass(roadPass());

    if (logXMLInOut_) {
        pf::Value fields(request.allHTTPHeaderFields());
        if (fields.containsKey("Cookie")) fields.setObject("(not logged)", "Cookie");
        pf::logLine(pf::format("OutputHeaders:\n%@", pf::toJSONString(fields, true)));
        pf::logLine(pf::format("OutputBody:\n%@", body));
    }
    // Storing the connection lets isFinished see it end even when the delegate is not told.
    operation->setUrlConnection(pf::RoadConnections::open(request, operation));
}

void PublicServiceSoap::operationCompletedWithResponse(PublicServiceSoapOperation&,
                                                       const std::shared_ptr<PublicServiceSoapResponse>&) {
    // The response needs no storing here, since performSynchronousOperation takes it from the
    // operation.
    synchronousOperationComplete_ = true;
}

}  // namespace qv
