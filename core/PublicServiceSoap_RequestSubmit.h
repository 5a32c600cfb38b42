// The operation RequestSubmit: a request code and a request document.
#pragma once

#include "core/PublicServiceSoapOperation.h"
#include "core/PublicServiceSvc_RequestSubmit.h"

namespace qv {

class PublicServiceSoap_RequestSubmit : public PublicServiceSoapOperation {
    PF_CLASS(PublicServiceSoap_RequestSubmit, PublicServiceSoapOperation)
public:
    // initWithBinding:delegate:parameters:
    PublicServiceSoap_RequestSubmit(std::shared_ptr<PublicServiceSoap> binding,
                                    std::weak_ptr<PublicServiceSoapResponseDelegate> delegate,
                                    std::shared_ptr<PublicServiceSvc_RequestSubmit> parameters)
        : PublicServiceSoapOperation(std::move(binding), std::move(delegate)), parameters_(std::move(parameters)) {}

    const std::shared_ptr<PublicServiceSvc_RequestSubmit>& parameters() const { return parameters_; }

protected:
    const char* bodyElementName() const override { return "RequestSubmit"; }
    const char* soapActionName() const override { return "PXR.PublicService.RequestSubmit"; }
    SoapOperationKind answerKind() const override { return SoapOperationKind::RequestSubmit; }
    std::shared_ptr<const SoapObject> parametersObject() const override { return parameters_; }

private:
    std::shared_ptr<PublicServiceSvc_RequestSubmit> parameters_;
};

}  // namespace qv
