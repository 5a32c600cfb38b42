// One hospital-system call in flight: writes the envelope, has the binding
// send it, collects the answer as the delegate of its URL connection, reads
// it and tells its own delegate once. The two operations of the service are
// the subclasses PublicServiceSoap_RequestSubmit and PublicServiceSoap_Test.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/PublicServiceSoapResponse.h"
#include "core/PublicServiceSoapResponseDelegate.h"
#include "core/SoapAnswerReader.h"
#include "core/SoapObject.h"
#include "platform/net/NSURLConnection.h"

namespace qv {

class PublicServiceSoap;

class PublicServiceSoapOperation : public pf::NSObject, public pf::NSURLConnectionDelegate {
    PF_CLASS(PublicServiceSoapOperation, pf::NSObject)
public:
    // initWithBinding:delegate: (the delegate is not owned).
    PublicServiceSoapOperation(std::shared_ptr<PublicServiceSoap> binding,
                               std::weak_ptr<PublicServiceSoapResponseDelegate> delegate);

    const std::shared_ptr<PublicServiceSoap>& binding() const { return binding_; }
    const std::shared_ptr<PublicServiceSoapResponse>& response() const { return response_; }
    std::shared_ptr<PublicServiceSoapResponseDelegate> delegate() const { return delegate_.lock(); }
    const std::string& responseData() const { return responseData_; }
    const std::shared_ptr<pf::NSURLConnection>& urlConnection() const { return urlConnection_; }
    void setUrlConnection(std::shared_ptr<pf::NSURLConnection> c) { urlConnection_ = std::move(c); }

    // Starts the call on the calling thread (NSOperation's start).
    void start() { main(); }
    // A fresh response, the envelope, and the request through the binding.
    virtual void main();
    // True once the call has ended: delegate told, or the connection over.
    bool isFinished() const;

    // Ends the call with an error: stores it, tells the delegate once.
    void failWithError(const pf::NSError& error);

    // The URL connection's callbacks.
    void connectionDidReceiveAuthenticationChallenge(pf::NSURLConnection& connection,
                                                     const pf::NSURLAuthenticationChallenge& challenge) override;
    void connectionDidReceiveResponse(pf::NSURLConnection& connection, const pf::NSHTTPURLResponse& response) override;
    void connectionDidReceiveData(pf::NSURLConnection& connection, const std::string& data) override;
    void connectionDidFailWithError(pf::NSURLConnection& connection, const pf::NSError& error) override;
    void connectionDidFinishLoading(pf::NSURLConnection& connection) override;

protected:
    // What each operation of the service is made of.
    virtual const char* bodyElementName() const = 0;  // "RequestSubmit"
    virtual const char* soapActionName() const = 0;   // "PXR.PublicService.RequestSubmit"
    virtual SoapOperationKind answerKind() const = 0;
    virtual std::shared_ptr<const SoapObject> parametersObject() const = 0;

private:
    void tellDelegate();

    std::shared_ptr<PublicServiceSoap> binding_;
    std::weak_ptr<PublicServiceSoapResponseDelegate> delegate_;
    std::shared_ptr<PublicServiceSoapResponse> response_ = std::make_shared<PublicServiceSoapResponse>();
    std::string responseData_;
    std::shared_ptr<pf::NSURLConnection> urlConnection_;
    bool told_ = false;
};

// An operation with its parameters message.
template <class Parameters>
class PublicServiceSoapOperationWith : public PublicServiceSoapOperation {
public:
    // initWithBinding:delegate:parameters:
    PublicServiceSoapOperationWith(std::shared_ptr<PublicServiceSoap> binding,
                                   std::weak_ptr<PublicServiceSoapResponseDelegate> delegate,
                                   std::shared_ptr<Parameters> parameters)
        : PublicServiceSoapOperation(std::move(binding), std::move(delegate)), parameters_(std::move(parameters)) {}

    const std::shared_ptr<Parameters>& parameters() const { return parameters_; }

protected:
    std::shared_ptr<const SoapObject> parametersObject() const override { return parameters_; }

private:
    std::shared_ptr<Parameters> parameters_;
};

}  // namespace qv
