// The shop home's medicine list: a page of 500 medicines handed to the
// screen, which reloads its table (each row's height found by building that
// row's cell) and lays out the first screen of rows, against building each
// of the 500 rows' cells once, in the same run. Reports the ratio (the
// target is within 2x).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/NSURLRequest.h"
#include "platform/ui/UIKit.h"
#include "shop/QVKBuyMedicineTableViewCell2.h"
#include "shop/QVKToBuyController.h"

namespace {

constexpr int kRows = 500;

pf::Value medicines() {
    pf::Value rows = pf::Value::array();
    for (int i = 0; i < kRows; ++i)
        rows.addObject(pf::Value::dict(
            {{"id", i},
             {"goodsName", i % 5 == 0 ? pf::format("复方甘草口服溶液（止咳祛痰，适用于感冒引起的咳嗽）%d", i)
                                      : pf::format("板蓝根颗粒%d", i)},
             {"spee", "10g*20袋"},
             {"price", 12.5 + i},
             {"images", pf::Value::array({pf::Value::dict({{"imgUrl", ""}, {"medicineId", i}})})}}));
    return rows;
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds for the screen to take the page and show it.
double reload(const std::string& answer) {
    auto screen = std::make_shared<qv::QVKToBuyController>();
    screen->view()->setFrame(pf::CGRectMake(0, 0, 320, 568));
    auto made = pf::HTTPRequestOperationManager::manager()->HTTPRequestOperationWithRequest(
        pf::NSURLRequest("http://127.0.0.1/"), nullptr, nullptr);
    pf::HTTPRequestOperation& operation = *made;
    auto start = std::chrono::steady_clock::now();
    screen->afOperationAndObject(operation, answer, qv::QVKToBuyController::kListTag, pf::Value(1));
    screen->medicineTable()->layoutIfNeeded();
    double spent = seconds(start);
    if (screen->dataArray().count() != kRows || screen->medicineTable()->visibleCells().empty()) std::abort();
    return spent;
}

// Seconds to build every row's cell once.
double buildOnce(const pf::Value& rows) {
    auto start = std::chrono::steady_clock::now();
    double heights = 0;
    for (const auto& row : rows.arrayValue()) heights += qv::QVKBuyMedicineTableViewCell2(row).rowHeight();
    double spent = seconds(start);
    if (heights < 59.5 * kRows) std::abort();
    return spent;
}

}  // namespace

int main() {
    pf::Value rows = medicines();
    std::string answer = pf::toJSONString(
        pf::Value::dict({{"success", "true"}, {"data", pf::Value::dict({{"totals", kRows}, {"pageData", rows}})}}));
    double ours = 1e9, plain = 1e9;
    // Best of a few passes each, alternating, so both meet the same machine.
    for (int pass = 0; pass < 7; ++pass) {
        ours = std::min(ours, reload(answer));
        plain = std::min(plain, buildOnce(rows));
    }
    std::printf(
        "500 medicines taken and shown (heights from built rows): %.2f ms, each row's cell built once: %.2f ms, "
        "ratio %.2fx (target within 2x)\n",
        ours * 1e3, plain * 1e3, ours / plain);
    return 0;
}
