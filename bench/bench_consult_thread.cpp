// Rebuilding a consultation thread of 500 replies and 20 attachments (the
// answer parsed, the bubbles made, the table reloaded and scrolled to the
// end) against making the same 520 bubble frames from ready dictionaries,
// in the same run. Reports the ratio (the target is within 1.5x).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "consult/records/QVKClinicPicturesViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIKit.h"

namespace {

// The thread screen, rebuilt from an answer text as a poll does.
class Thread : public qv::QVKClinicPicturesViewController {
public:
    void rebuild(const std::string& answerText, const pf::Value& attachments) {
        attachArray_ = attachments;
        rebuildFrom(pf::parseJSON(answerText)["data"]);
        chatTableView()->layoutIfNeeded();
    }
};

pf::Value replies() {
    pf::Value list = pf::Value::array();
    for (int i = 0; i < 500; ++i) {
        pf::Value r = pf::Value::dict({{"replyFrom", i % 2 ? "D" : "U"},
                                       {"replyDateStr", pf::format("2016-05-03 %02d:%02d:00", 8 + i / 60, i % 60)},
                                       {"name", "李明华"},
                                       {"replyToUser", "D001"},
                                       {"leftTimes", "2"},
                                       {"status", "1"}});
        if (i % 10 == 3) r.setObject(pf::Value(pf::format("http://x/p%d.jpg", i)), "attachmentUrl");
        else if (i % 10 == 7) r.setObject(pf::Value(pf::format("http://x/v%d.mp3", i)), "attachmentUrl");
        else r.setObject(pf::Value(pf::format("第%d条：请按时服药，注意休息，一周后复查血压。", i)), "replyContent");
        list.addObject(r);
    }
    return list;
}

// The chat message dictionaries of the same 520 bubbles, ready made.
pf::Value readyDictionaries(const pf::Value& list) {
    pf::Value out = pf::Value::array();
    for (int i = 0; i < 520; ++i) {
        const pf::Value r = list[static_cast<std::size_t>(i % 500)];
        pf::Value d = pf::Value::dict({{"from", pf::Value(r["replyFrom"] == "D" ? 1 : 0)},
                                       {"strTime", r["replyDateStr"]},
                                       {"strName", "李明华"},
                                       {"strIcon", ""}});
        if (r["replyContent"].isString()) {
            d.setObject(pf::Value(0), "type");
            d.setObject(r["replyContent"], "strContent");
        } else {
            d.setObject(pf::Value(1), "type");
            d.setObject(r["attachmentUrl"], "picture");
        }
        out.addObject(d);
    }
    return out;
}

double seconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    pf::Value list = replies();
    // Each pass brings other attachments, so that every rebuild has
    // something new to show (a poll that brings nothing leaves the table).
    const auto attachmentsOfPass = [](int pass) {
        pf::Value attachments = pf::Value::array();
        for (int i = 0; i < 20; ++i)
            attachments.addObject(
                pf::Value::dict({{"attachmentURL", pf::format("http://x/a%d-%d.%s", pass, i, i % 2 ? "mp3" : "png")}}));
        return attachments;
    };
    std::string answer = pf::toJSONString(pf::Value::dict(
        {{"success", "true"},
         {"data", pf::Value::dict({{"replyList", list}, {"doctorName", "李明华"}, {"orderId", "AO1"}})}}));
    pf::Value ready = readyDictionaries(list);

    auto thread = std::make_shared<Thread>();
    thread->setOrderNo("NO1");
    thread->view();  // builds the screen (its first request simply fails)
    double ours = 1e9, plain = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        const pf::Value attachments = attachmentsOfPass(pass);
        ours = std::min(ours, seconds([&] { thread->rebuild(answer, attachments); }));
        plain = std::min(plain, seconds([&] {
                             std::optional<std::string> previous;
                             std::vector<std::shared_ptr<qv::UUMessageFrame>> frames;
                             for (const pf::Value& d : ready.arrayValue()) {
                                 auto m = std::make_shared<qv::UUMessage>();
                                 m->setWithDict(d);
                                 m->minuteOffSetStart(previous, d["strTime"].stringValue());
                                 auto f = std::make_shared<qv::UUMessageFrame>();
                                 f->setShowTime(m->showDateLabel);
                                 f->setMessage(m);
                                 if (m->showDateLabel) previous = d["strTime"].stringValue();
                                 frames.push_back(f);
                             }
                         }));
        pf::RunLoop::main().drain();
    }
    std::printf(
        "thread of 500 replies and 20 attachments: %.2f ms, 520 frames from dictionaries: %.2f ms, "
        "ratio %.2fx (target within 1.5x)\n",
        ours * 1e3, plain * 1e3, ours / plain);
    return 0;
}
