// A lab report list of 2,000 reports, from the answer's bytes to the drawn
// page: the answer read into rows as the list's call reads it, the rows
// handed to the page, every row's rich-text height measured and the first
// screen of rows laid out. Against libxml2's own parse of the same bytes in
// the same run; prints both and their ratio (target: within 4x).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchTiming.h"
#include "registration/HospitalAnswer.h"
#include "registration/HospitalCatalogue.h"
#include "registration/LisReportList.h"

namespace {

std::string labAnswer(int reports) {
    std::string doc = "<Response><ResultCode>0</ResultCode><ResultDesc>成功</ResultDesc><ResultList>";
    for (int i = 0; i < reports; ++i) {
        const std::string n = std::to_string(100000 + i);
        doc += "<LisReportList><ordItemDesc>" +
               std::string(i % 3 ? "血常规" : "肝功能十一项（含总胆红素、直接胆红素）") +
               "</ordItemDesc><recDeparment>检验科</recDeparment><ordStartDate>2026-12-" + std::to_string(10 + i % 18) +
               "</ordStartDate><ordStartTime>09:12</ordStartTime><reportStatus>" + (i % 4 ? "报告已出" : "检验中") +
               "</reportStatus><ordLabId>LAB" + n + "</ordLabId><ordItemId>LI" + n + "</ordItemId></LisReportList>";
    }
    return doc + "</ResultList></Response>";
}

}  // namespace

int main() {
    const std::string answer = labAnswer(2000);
    const auto& spec = qv::HospitalCatalogue::row("20301", "LisReportList").items;
    int status = 0;
    double ours = 1e18;
    for (int pass = 0; pass < 3; ++pass) {
        auto page = std::make_shared<qv::LisReportList>();
        page->view()->setFrame(pf::CGRectMake(0, 0, 320, 568));
        const auto start = std::chrono::steady_clock::now();
        page->replaceList(qv::HospitalAnswer::read(answer).records(spec));
        page->myTable()->layoutIfNeeded();
        ours =
            std::min(ours, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (page->myTable()->numberOfRowsInSection(0) != 2000 || page->myTable()->visibleCells().empty()) status = 1;
    }
    bool parsed = true;
    const double reference = qvbench::libxml2ParseTime(answer, parsed);
    if (!parsed) status = 1;
    std::printf(
        "lab list answer of %zu bytes (2000 reports) to the drawn page: %.1f us; libxml2 parse of the same bytes: "
        "%.1f us; ratio %.2f (target within 4x)\n",
        answer.size(), ours, reference, ours / reference);
    return status;
}
