// The operation RequestSubmit: a request code and a request document.
#pragma once

#include "core/PublicServiceSoapOperation.h"
#include "core/PublicServiceSvc_RequestSubmit.h"

namespace qv {

using PublicServiceSoapOperationWithRequestSubmit = PublicServiceSoapOperationWith<PublicServiceSvc_RequestSubmit>;

// Supplies the names and the answer kind that the shared call sequence in
// PublicServiceSoapOperation asks for when it submits a request.
class PublicServiceSoap_RequestSubmit : public PublicServiceSoapOperationWithRequestSubmit {
    PF_CLASS(PublicServiceSoap_RequestSubmit, PublicServiceSoapOperationWithRequestSubmit)
public:
    using PublicServiceSoapOperationWithRequestSubmit::PublicServiceSoapOperationWith;

protected:
    const char* bodyElementName() const override { return "RequestSubmit"; }
    // Sent in the SOAPAction header after the service namespace and a slash.
    const char* soapActionName() const override { return "PXR.PublicService.RequestSubmit"; }
    // Tells readSoapAnswer what to expect, so it has to belong to the same operation as the names
    // above.
    SoapOperationKind answerKind() const override { return SoapOperationKind::RequestSubmit; }
};

}  // namespace qv
