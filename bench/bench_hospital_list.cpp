// The hospital finder's list: a 1,000-hospital answer as it comes from the
// server (ciphertext) decrypted, parsed, listed in the finder's rows and
// scrolled to its end, against the same decryption and parse alone, in the
// same run. Reports the ratio (the target is within 2x).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "core/AllMethod.h"
#include "home/QVKFindHosViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/UIKit.h"

namespace {

std::string answerText() {
    const char* grades[] = {"三级甲等", "二级甲等", "三级乙等", "一级"};
    pf::Value rows = pf::Value::array();
    for (int i = 0; i < 1000; ++i)
        rows.addObject(pf::Value::dict({{"id", pf::format("H%04d", i)},
                                        {"hosName", pf::format("青禾市第%d人民医院", i)},
                                        {"gradeName", grades[i % 4]},
                                        {"doctorNum", pf::format("%d", i % 40)}}));
    pf::Value answer =
        pf::Value::dict({{"success", "true"}, {"data", pf::Value::dict({{"totals", 1000}, {"pageData", rows}})}});
    return *qv::AllMethod::encryContent(pf::toJSONString(answer));
}

class Source : public pf::NSObject, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
public:
    pf::Value rows = pf::Value::array();
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override {
        return static_cast<std::int64_t>(rows.count());
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 89; }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& t,
                                                                        const pf::NSIndexPath& ip) override {
        auto cell = std::dynamic_pointer_cast<qv::HospitalFinderCell>(
            t.dequeueReusableCellWithIdentifier(qv::HospitalFinderCell::kIdentifier));
        if (!cell) cell = std::make_shared<qv::HospitalFinderCell>();
        cell->fill(rows[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
};

pf::Value readAnswer(const std::string& wire) { return pf::parseJSON(*qv::AllMethod::dencryContent(wire)); }

// Seconds to read the answer, and with `list` also to show it and scroll
// to its end, a screen at a time.
double run(const std::string& wire, bool list) {
    auto source = std::make_shared<Source>();
    auto table = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 54, 320, 450));
    table->setDataSource(source);
    table->setDelegate(source);
    auto start = std::chrono::steady_clock::now();
    pf::Value answer = readAnswer(wire);
    if (list) {
        source->rows = answer["data"]["pageData"];
        table->reloadData();
        table->layoutIfNeeded();
        for (pf::CGFloat y = 0; y + 450 <= table->contentSize().height + 450; y += 450) {
            table->setContentOffset({0, std::min(y, table->contentSize().height - 450)});
            table->layoutIfNeeded();
        }
    } else if (answer["data"]["pageData"].count() != 1000) {
        std::abort();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    std::string wire = answerText();
    double ours = 1e9, plain = 1e9;
    // Best of a few passes each, alternating, so both meet the same machine.
    for (int pass = 0; pass < 7; ++pass) {
        ours = std::min(ours, run(wire, true));
        plain = std::min(plain, run(wire, false));
    }
    std::printf(
        "1000 hospitals decrypted, parsed, listed and scrolled: %.2f ms, decrypted and parsed: %.2f ms, "
        "ratio %.2fx (target within 2x)\n",
        ours * 1e3, plain * 1e3, ours / plain);
    return 0;
}
