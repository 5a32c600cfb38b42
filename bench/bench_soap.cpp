// Building one hospital-system envelope and reading one answer, against
// libxml2's own parse of the same answer bytes, for an answer of about 2 KB
// and one of about 4 MB. Prints the time of each and their ratio.
#include <libxml/parser.h>

#include "bench/BenchTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/PublicServiceSoap_envelope.h"
#include "core/PublicServiceSvc.h"
#include "core/PublicServiceSvc_RequestSubmit.h"
#include "core/SoapAnswerReader.h"
#include "core/SoapXML.h"
#include "platform/foundation/Files.h"

namespace {

// The reply is put together as text, adding whole copies of one patient record while another copy
// still keeps the total below `target`. The size therefore lands near `target`, not on it, and a
// target too small for one record gives an empty ResultList.
std::string answerOfSize(std::size_t target) {
    const std::string item =
        "<RegisterPatient><patientName>张三</patientName><patientId>0000123456</patientId>"
        "<patientCard>600001234</patientCard><patientRegNo>R20260001</patientRegNo><idType>01</idType>"
        "<idNo>110101199001011234</idNo><ActiveFlag>Y</ActiveFlag><phoneNo>13800138000</phoneNo></RegisterPatient>";
    std::string doc = "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>";
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><RequestSubmitResponse "
        "xmlns=\"http://ws.kavelink.example\"><RequestSubmitResult>";
    const std::string tail = "</RequestSubmitResult></RequestSubmitResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    // Escaped once here, so that filling 4 MB only appends ready text instead of escaping the same
    // record thousands of times.
    std::string escapedItem = qv::xmlEscapeText(item);
    // The inner document is escaped because it travels as the character data of
    // RequestSubmitResult; left raw, its tags would become child elements of the envelope.
    std::string body = qv::xmlEscapeText(doc);
    while (head.size() + body.size() + escapedItem.size() + tail.size() < target) body += escapedItem;
    // The closing tags come after the loop and are not counted in its size check.
    body += qv::xmlEscapeText("</ResultList></Response>");
    return head + body + tail;
}

using qvbench::timeOf;

}  // namespace

int main() {
    // A home folder already set in the environment is kept; otherwise a temporary one is set
    // before the first qv call.
    if (!std::getenv("QELVORA_HOME")) setenv("QELVORA_HOME", pf::makeTemporaryDirectory("qv-bench-home").c_str(), 1);
    qv::PublicServiceSvc::initialize();

    auto params = std::make_shared<qv::PublicServiceSvc_RequestSubmit>();
    params->setRequestCode("20113");
    params->setRequestXML(
        "<Request><phoneNo>13800138000</phoneNo><patientCard></patientCard><terminalId>123</terminalId>"
        "<terminalType>iOS</terminalType><patientId></patientId><idNo>110101199001011234</idNo></Request>");
    // Built once outside the timed code, so the figures cover serializing the request but not
    // filling in its parameters.
    const qv::SoapElements body{{"RequestSubmit", params}};

    // Once set to 1 this is never reset, so a failure at the small size still decides the exit
    // code after the large one passes.
    int status = 0;
    for (std::size_t size : {std::size_t(2) * 1024, std::size_t(4) * 1024 * 1024}) {
        const std::string answer = answerOfSize(size);
        // Sanity: the answer reads as one result.
        auto check = qv::readSoapAnswer(answer, qv::SoapOperationKind::RequestSubmit);
        if (!check.bodyParts || check.bodyParts->size() != 1) {
            std::fprintf(stderr, "bench_soap: the generated answer did not read\n");
            return 1;
        }
        // Both halves are timed as one figure. The request is the same for both sizes, so its
        // share weighs more in the 2 KB ratio than in the 4 MB one.
        double ours = timeOf([&] {
            auto envelope =
                qv::PublicServiceSoap_envelope::sharedInstance().serializedFormUsingHeaderElements({}, body);
            auto read = qv::readSoapAnswer(answer, qv::SoapOperationKind::RequestSubmit);
            if (!envelope || !read.bodyParts) status = 1;
        });
        bool parsed = true;
        double reference = qvbench::libxml2ParseTime(answer, parsed);
        if (!parsed) status = 1;
        std::printf(
            "soap envelope + answer of %zu bytes: %.1f us; libxml2 parse of the same answer: %.1f us; ratio %.2f\n",
            answer.size(), ours, reference, ours / reference);
    }
    return status;
}
