// The orders tab's first list, the medicine orders: a 300-order page as it
// comes from the server (ciphertext) decrypted, then handed to the tab,
// which parses it, sorts it into its three status lists and shows the
// first screen of rows of "待付款",
// against the same decryption and parse alone, in the same run. Reports the
// ratio (the target is within 1.5x).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/AllMethod.h"
#include "orders/QVKAdviceAndMedinceViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/NSURLRequest.h"
#include "platform/ui/UIKit.h"

namespace {

std::string answerText() {
    const char* statuses[] = {"0", "1", "2", "3"};
    const char* descs[] = {"待付款", "待发货", "待收货", "已完成"};
    pf::Value rows = pf::Value::array();
    for (int i = 0; i < 300; ++i) {
        pf::Value goods = pf::Value::array();
        for (int g = 0; g <= i % 3; ++g)
            goods.addObject(pf::Value::dict({{"imgUrl", ""},
                                             {"goodsName", pf::format("复方丹参片%d", g)},
                                             {"standard", "60片/瓶"},
                                             {"price", "19.25"},
                                             {"buyAmount", 1 + g}}));
        rows.addObject(pf::Value::dict({{"id", pf::format("MO%d", i)},
                                        {"orderNo", pf::format("M2016%06d", i)},
                                        {"status", statuses[i % 4]},
                                        {"statusDesc", descs[i % 4]},
                                        {"disabled", i % 7 == 0 ? 1 : 0},
                                        {"createTime", "2016-06-01 10:00"},
                                        {"shareAmount", pf::format("%d.50", 20 + i % 80)},
                                        {"orderDetail", goods}}));
    }
    pf::Value answer = pf::Value::dict(
        {{"success", "true"}, {"data", pf::Value::dict({{"totals", 300}, {"pageSize", 1}, {"pageData", rows}})}});
    return *qv::AllMethod::encryContent(pf::toJSONString(answer));
}

// Seconds to read the page: with `show`, the tab takes the decrypted text as
// the request layer hands it over, sorts it and lays out its rows.
double run(const std::string& wire, bool show) {
    auto tab = std::make_shared<qv::QVKAdviceAndMedinceViewController>();
    tab->view()->setFrame(pf::CGRectMake(0, 0, 320, 568));
    auto made = pf::HTTPRequestOperationManager::manager()->HTTPRequestOperationWithRequest(
        pf::NSURLRequest("http://127.0.0.1/"), nullptr, nullptr);
    pf::HTTPRequestOperation& operation = *made;
    auto start = std::chrono::steady_clock::now();
    std::string text = *qv::AllMethod::dencryContent(wire);
    if (show) {
        tab->afOperationAndObject(operation, text, qv::QVKAdviceAndMedinceViewController::kMedicineListTag, {});
        tab->orderTable()->layoutIfNeeded();
    } else if (pf::parseJSON(text)["data"]["pageData"].count() != 300) {
        std::abort();
    }
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (show && tab->orderTable()->visibleCells().empty()) std::abort();
    return spent;
}

}  // namespace

int main() {
    std::string wire = answerText();
    double ours = 1e9, plain = 1e9;
    // Best of a few passes each, alternating, so both meet the same machine.
    for (int pass = 0; pass < 9; ++pass) {
        ours = std::min(ours, run(wire, true));
        plain = std::min(plain, run(wire, false));
    }
    std::printf(
        "300 medicine orders decrypted, parsed, sorted and shown: %.2f ms, decrypted and parsed: %.2f ms, "
        "ratio %.2fx (target within 1.5x)\n",
        ours * 1e3, plain * 1e3, ours / plain);
    return 0;
}
