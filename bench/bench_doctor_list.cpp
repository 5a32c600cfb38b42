// Scrolling the finders' doctor list end to end: 1,000 doctor rows (the
// finder's row, reused and filled for each doctor) against the same table
// of plain cells showing the same texts, in the same run. Reports the ratio
// (the target is within 3x).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "home/DoctorFinderCell.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIKit.h"

namespace {

pf::Value doctors() {
    pf::Value rows = pf::Value::array();
    for (int i = 0; i < 1000; ++i)
        rows.addObject(pf::Value::dict({{"doctor_id", pf::format("D%d", i)},
                                        {"name", pf::format("李明华%d", i)},
                                        {"title_name", "主任医师"},
                                        {"desc_sub", "心内科"},
                                        {"hos_name", "青禾市第一人民医院"},
                                        {"good_disease", i % 5 ? "高血压、冠心病、心律失常" : ""},
                                        {"mincost", 10 + i % 90},
                                        {"star_num", i % 6},
                                        {"photoFlag", i % 2},
                                        {"phoneFlag", 1},
                                        {"videoFlag", i % 3 == 0},
                                        {"appFlag", 1},
                                        {"upload_attachment_url", ""}}));
    return rows;
}

class Source : public pf::NSObject, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
public:
    Source(pf::Value rows, bool doctorRows) : rows_(std::move(rows)), doctorRows_(doctorRows) {}
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override {
        return static_cast<std::int64_t>(rows_.count());
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override {
        return qv::DoctorFinderCell::kRowHeight;
    }
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& t,
                                                                        const pf::NSIndexPath& ip) override {
        pf::Value d = rows_[static_cast<std::size_t>(ip.row)];
        if (doctorRows_) {
            auto cell = std::dynamic_pointer_cast<qv::DoctorFinderCell>(
                t.dequeueReusableCellWithIdentifier(qv::DoctorFinderCell::kIdentifier));
            if (!cell) cell = std::make_shared<qv::DoctorFinderCell>();
            cell->fill(d);
            return cell;
        }
        auto cell = t.dequeueReusableCellWithIdentifier("plain");
        if (!cell) {
            cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "plain");
            for (int tag = 1; tag <= 4; ++tag) {
                auto l = std::make_shared<pf::UILabel>(pf::CGRectMake(66, tag * 22, 220, 18));
                l->setTag(tag);
                cell->contentView()->addSubview(l);
            }
        }
        const char* texts[] = {"name", "hos_name", "good_disease", "mincost"};
        for (int tag = 1; tag <= 4; ++tag)
            std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->viewWithTag(tag))
                ->setText(pf::format("%@", d[texts[tag - 1]]));
        return cell;
    }

private:
    pf::Value rows_;
    bool doctorRows_;
};

// Seconds to scroll the table end to end ten times, half a screen a step,
// the main loop's work done after each step.
double scrollThrough(bool doctorRows, const pf::Value& rows) {
    auto source = std::make_shared<Source>(rows, doctorRows);
    auto table = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, 320, 459));
    table->setDataSource(source);
    table->setDelegate(source);
    table->layoutIfNeeded();
    auto start = std::chrono::steady_clock::now();
    for (int sweep = 0; sweep < 10; ++sweep)
        for (pf::CGFloat y = 0; y <= table->contentSize().height; y += 230) {
            table->setContentOffset({0, sweep % 2 ? table->contentSize().height - y : y});
            table->layoutIfNeeded();
            // The application's loop runs between frames: the rows' picture
            // answers (a doctor without photo gets one at once) are handed over.
            pf::RunLoop::main().drain();
        }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    pf::Value rows = doctors();
    double ours = 1e9, plain = 1e9;
    // Best of a few passes each, alternating, so both meet the same machine.
    for (int pass = 0; pass < 5; ++pass) {
        ours = std::min(ours, scrollThrough(true, rows));
        plain = std::min(plain, scrollThrough(false, rows));
    }
    std::printf("1000 doctor rows: %.2f ms, plain cells: %.2f ms, ratio %.2fx (target within 3x)\n", ours * 1e3,
                plain * 1e3, ours / plain);
    return 0;
}
