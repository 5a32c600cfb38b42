// Reading a patient-card list answer of 20,000 cards (about 4 MB) into card
// records, as the frame reads it for the card screens, against libxml2's
// own parse of the same bytes. Prints both times and their ratio (target:
// within 2x).
#include <cstdio>
#include <string>

#include "bench/BenchTiming.h"
#include "registration/HospitalAnswer.h"
#include "registration/HospitalRequests.h"

namespace {

std::string cardsAnswer(int cards) {
    std::string doc = "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>";
    doc.reserve(static_cast<std::size_t>(cards) * 220);
    for (int i = 0; i < cards; ++i) {
        std::string n = std::to_string(100000 + i);
        doc += "<RegisterPatient><patientName>张三</patientName><patientId>0000" + n + "</patientId><patientCard>600" +
               n + "</patientCard><patientRegNo>R2026" + n + "</patientRegNo><idType>01</idType><idNo>110101199001" +
               n.substr(0, 6) + "</idNo><ActiveFlag>Y</ActiveFlag><phoneNo>13800138000</phoneNo></RegisterPatient>";
    }
    return doc + "</ResultList></Response>";
}

}  // namespace

int main() {
    const std::string answer = cardsAnswer(20000);
    const auto& spec = qv::hospital::registerPatientItems();
    if (qv::HospitalAnswer::read(answer).records(spec).count() != 20000) {
        std::fprintf(stderr, "bench_card_list: the answer did not read\n");
        return 1;
    }
    int status = 0;
    double ours = qvbench::timeOf([&] {
        if (qv::HospitalAnswer::read(answer).records(spec).count() != 20000) status = 1;
    });
    bool parsed = true;
    double reference = qvbench::libxml2ParseTime(answer, parsed);
    if (!parsed) status = 1;
    std::printf(
        "card list answer of %zu bytes into records: %.1f us; libxml2 parse of the same bytes: %.1f us; "
        "ratio %.2f (target 2)\n",
        answer.size(), ours, reference, ours / reference);
    return status;
}
