// Reading a doctors-of-a-day answer (40 doctors of 14 clinic periods each)
// into the doctor list's records, against libxml2's own parse of the same
// bytes. Prints both times and their ratio (target: within 3x).
#include <libxml/parser.h>

#include "bench/BenchTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "registration/HospitalAnswer.h"
#include "registration/QVKDoctorListViewController.h"

namespace {

// Builds the answer as one XML string, so its size grows with doctors times periods: 40 and 14
// give 560 Schedule elements. The texts go in unescaped, which works because none of them holds a
// markup character.
std::string doctorsAnswer(int doctors, int periods) {
    std::string doc = "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>";
    for (int d = 0; d < doctors; ++d) {
        doc += "<Doctor><doctorCode>D" + std::to_string(d) + "</doctorCode><PayFlag>" + (d % 2 ? "Y" : "N") +
               "</PayFlag><scheduleList>";
        // The doctor and period numbers make every scheduleCode distinct, such as
        // S_D3_2026-01-06_5 for d = 3, p = 5; the other fields repeat in each period.
        for (int p = 0; p < periods; ++p)
            doc +=
                "<Schedule><doctorName>李明华</doctorName><doctorSessType>专家门诊</doctorSessType><doctorTitle>"
                "主任医师</doctorTitle><sessionName>上午</sessionName><availableNum>30</availableNum>"
                "<availableAppNum>5</availableAppNum><feeSum>15.00</feeSum><regFee>5.00</regFee><checkFee>10.00"
                "</checkFee><startTime>08:00</startTime><endTime>11:30</endTime><weekDay>星期二</weekDay>"
                "<scheduleDate>2026-01-06</scheduleDate><scheduleCode>S_D" +
                std::to_string(d) + "_2026-01-06_" + std::to_string(p) + "</scheduleCode></Schedule>";
        doc += "</scheduleList></Doctor>";
    }
    return doc + "</ResultList></Response>";
}

using qvbench::timeOf;

}  // namespace

int main() {
    const std::string answer = doctorsAnswer(40, 14);
    int status = 0;
    pf::Value check = qv::QVKDoctorListViewController::readDoctors(qv::HospitalAnswer::read(answer));
    // Checked once outside the timing: rows holds one list per doctor, and each list one entry per
    // period. Without this, a reader that dropped records would look fast.
    if (check["rows"].count() != 40 || check["rows"][0].count() != 14) {
        std::fprintf(stderr, "bench_hospital_answer: the answer did not read\n");
        return 1;
    }
    // Both steps are timed, from the answer's text to the finished records. A wrong header count
    // sets status, which no later run resets.
    double ours = timeOf([&] {
        pf::Value doctors = qv::QVKDoctorListViewController::readDoctors(qv::HospitalAnswer::read(answer));
        if (doctors["headers"].count() != 40) status = 1;
    });
    bool parsed = true;
    double reference = qvbench::libxml2ParseTime(answer, parsed);
    if (!parsed) status = 1;
    std::printf(
        "doctors answer of %zu bytes into records: %.1f us; libxml2 parse of the same bytes: %.1f us; "
        "ratio %.2f (target 3)\n",
        answer.size(), ours, reference, ours / reference);
    // Only failed reads or parses give a nonzero exit; a ratio above 3 is printed but still
    // returns 0.
    return status;
}
