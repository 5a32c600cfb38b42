// The hospital-system answer reader over arbitrary bytes, and a round trip:
// any text XML can carry, written as a result and read back, is unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/PublicServiceSoap_envelope.h"
#include "core/PublicServiceSvc_RequestSubmitResponse.h"
#include "core/PublicServiceSvc_TestResponse.h"
#include "core/SOAPFault.h"
#include "core/SoapAnswerReader.h"
#include "core/SoapXML.h"
#include "platform/foundation/Files.h"

// libFuzzer runs this once before the first input, so the home folder is settled before a reader
// can ask for it; one already set in the environment is kept.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Settings read the home folder; never the user's own.
    if (!std::getenv("QELVORA_HOME")) setenv("QELVORA_HOME", pf::makeTemporaryDirectory("qv-fuzz-home").c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The reader is told which operation it answers, so the same bytes go through it once for each
    // kind.
    for (auto kind : {qv::SoapOperationKind::RequestSubmit, qv::SoapOperationKind::Test}) {
        qv::SoapAnswer answer = qv::readSoapAnswer(bytes, kind);
        // Parts may come only from a well-formed answer; a trap here is reported by the fuzzer as
        // a crash.
        if (!answer.wellFormed && answer.bodyParts) __builtin_trap();
        if (!answer.bodyParts) continue;
        for (const auto& part : *answer.bodyParts) {
            // A fault's text is built only to run that code over odd input. A part that is no
            // fault must be one of the two response types, whichever kind was asked.
            if (auto fault = std::dynamic_pointer_cast<qv::SOAPFault>(part)) (void)fault->simpleFaultString();
            else if (!part->isKindOfClass("PublicServiceSvc_RequestSubmitResponse") &&
                     !part->isKindOfClass("PublicServiceSvc_TestResponse"))
                __builtin_trap();
        }
    }

    std::string text(bytes);
    // Empty text and text that XML cannot carry are left out, since the comparison below demands
    // exactly the same bytes back.
    if (!text.empty() && qv::isXMLText(text)) {
        auto response = std::make_shared<qv::PublicServiceSvc_RequestSubmitResponse>();
        response->setRequestSubmitResult(text);
        auto envelope = qv::PublicServiceSoap_envelope::sharedInstance().serializedFormUsingHeaderElements(
            {}, {{"RequestSubmitResponse", response}});
        if (!envelope) __builtin_trap();
        qv::SoapAnswer back = qv::readSoapAnswer(*envelope, qv::SoapOperationKind::RequestSubmit);
        // One response was written with no header elements, so exactly one body part must return.
        if (!back.bodyParts || back.bodyParts->size() != 1) __builtin_trap();
        auto read = std::dynamic_pointer_cast<qv::PublicServiceSvc_RequestSubmitResponse>(back.bodyParts->front());
        if (!read || read->RequestSubmitResult() != text) __builtin_trap();
    }
    return 0;
}
