// The binding of a hospital's SOAP web service: its address, time-out,
// cookies and credentials, and the two operations, run synchronously (the
// calling thread blocks, servicing its own run loop, until the answer is
// read) or asynchronously (the delegate is told on the calling thread's run
// loop). One binding per call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/PublicServiceSoapResponse.h"
#include "core/PublicServiceSoapResponseDelegate.h"
#include "core/PublicServiceSvc_RequestSubmit.h"
#include "core/PublicServiceSvc_Test.h"
#include "platform/foundation/NSObject.h"
#include "platform/net/NSHTTPCookie.h"

namespace qv {

class PublicServiceSoapOperation;

class PublicServiceSoap : public pf::NSObject, public PublicServiceSoapResponseDelegate {
    PF_CLASS(PublicServiceSoap, pf::NSObject)
public:
    PublicServiceSoap() = default;
    // initWithAddress:
    explicit PublicServiceSoap(std::string address) : address_(std::move(address)) {}

    const std::string& address() const { return address_; }
    void setAddress(std::string address) { address_ = std::move(address); }
    double defaultTimeout() const { return defaultTimeout_; }
    void setDefaultTimeout(double seconds) { defaultTimeout_ = seconds; }
    // Sent with the next request; replaced by the cookies of each answer.
    const std::optional<std::vector<pf::NSHTTPCookie>>& cookies() const { return cookies_; }
    void setCookies(std::optional<std::vector<pf::NSHTTPCookie>> cookies) { cookies_ = std::move(cookies); }
    void addCookie(const std::optional<pf::NSHTTPCookie>& cookie);
    // Requests and answers go to the diagnostic log when set (cookies and
    // credentials are never written).
    bool logXMLInOut() const { return logXMLInOut_; }
    void setLogXMLInOut(bool on) { logXMLInOut_ = on; }
    bool synchronousOperationComplete() const { return synchronousOperationComplete_; }
    void setSynchronousOperationComplete(bool v) { synchronousOperationComplete_ = v; }
    const std::string& authUsername() const { return authUsername_; }
    void setAuthUsername(std::string v) { authUsername_ = std::move(v); }
    const std::string& authPassword() const { return authPassword_; }
    void setAuthPassword(std::string v) { authPassword_ = std::move(v); }

    // RequestSubmitUsingParameters: runs the call and returns its response.
    std::shared_ptr<PublicServiceSoapResponse> RequestSubmitUsingParameters(
        std::shared_ptr<PublicServiceSvc_RequestSubmit> parameters);
    // RequestSubmitAsyncUsingParameters:delegate: starts the call, returns at once.
    void RequestSubmitAsyncUsingParameters(std::shared_ptr<PublicServiceSvc_RequestSubmit> parameters,
                                           std::weak_ptr<PublicServiceSoapResponseDelegate> delegate);
    std::shared_ptr<PublicServiceSoapResponse> TestUsingParameters(std::shared_ptr<PublicServiceSvc_Test> parameters);
    void TestAsyncUsingParameters(std::shared_ptr<PublicServiceSvc_Test> parameters,
                                  std::weak_ptr<PublicServiceSoapResponseDelegate> delegate);

    std::shared_ptr<PublicServiceSoapResponse> performSynchronousOperation(
        const std::shared_ptr<PublicServiceSoapOperation>& operation);
    void performAsynchronousOperation(const std::shared_ptr<PublicServiceSoapOperation>& operation);
    // Sends the envelope as a SOAP 1.1 POST to the address, with the
    // operation as the delegate of the URL connection.
    void sendHTTPCallUsingBody(const std::string& body, const std::string& soapAction,
                               const std::shared_ptr<PublicServiceSoapOperation>& operation);

    // As its own delegate (synchronous calls): marks the call complete.
    void operationCompletedWithResponse(PublicServiceSoapOperation& operation,
                                        const std::shared_ptr<PublicServiceSoapResponse>& response) override;

private:
    std::string address_;
    double defaultTimeout_ = 10.0;
    std::optional<std::vector<pf::NSHTTPCookie>> cookies_;
    bool logXMLInOut_ = false;
    bool synchronousOperationComplete_ = false;
    std::string authUsername_, authPassword_;
};

}  // namespace qv
