// The operation Test: no parameters of its own.
#pragma once

#include "core/PublicServiceSoapOperation.h"
#include "core/PublicServiceSvc_Test.h"

namespace qv {

using PublicServiceSoapOperationWithTest = PublicServiceSoapOperationWith<PublicServiceSvc_Test>;

// Plugs the Test operation into the call sequence of PublicServiceSoapOperation, which does the
// sending and reading.
class PublicServiceSoap_Test : public PublicServiceSoapOperationWithTest {
    PF_CLASS(PublicServiceSoap_Test, PublicServiceSoapOperationWithTest)
public:
    using PublicServiceSoapOperationWithTest::PublicServiceSoapOperationWith;

protected:
    // Names the element inside soap:Body; it is written only if a parameters object was given,
    // even though that carries no values.
    const char* bodyElementName() const override { return "Test"; }
    const char* soapActionName() const override { return "PXR.PublicService.Test"; }
    SoapOperationKind answerKind() const override { return SoapOperationKind::Test; }
};

}  // namespace qv
