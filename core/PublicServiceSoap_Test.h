// The operation Test: no parameters of its own.
#pragma once

#include "core/PublicServiceSoapOperation.h"
#include "core/PublicServiceSvc_Test.h"

namespace qv {

class PublicServiceSoap_Test : public PublicServiceSoapOperation {
    PF_CLASS(PublicServiceSoap_Test, PublicServiceSoapOperation)
public:
    // initWithBinding:delegate:parameters:
    PublicServiceSoap_Test(std::shared_ptr<PublicServiceSoap> binding,
                           std::weak_ptr<PublicServiceSoapResponseDelegate> delegate,
                           std::shared_ptr<PublicServiceSvc_Test> parameters)
        : PublicServiceSoapOperation(std::move(binding), std::move(delegate)), parameters_(std::move(parameters)) {}

    const std::shared_ptr<PublicServiceSvc_Test>& parameters() const { return parameters_; }

protected:
    const char* bodyElementName() const override { return "Test"; }
    const char* soapActionName() const override { return "PXR.PublicService.Test"; }
    SoapOperationKind answerKind() const override { return SoapOperationKind::Test; }
    std::shared_ptr<const SoapObject> parametersObject() const override { return parameters_; }

private:
    std::shared_ptr<PublicServiceSvc_Test> parameters_;
};

}  // namespace qv
