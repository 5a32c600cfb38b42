// The follow-up conversation's row heights: the heights of a 500-reply
// thread (texts of several lengths, a third with attachments) against the
// text metric alone on the same texts, in the same run. Reports the ratio
// (the target is within 2x).
#include <cstdio>
#include <string>

#include "bench/BenchTiming.h"
#include "careplan/QVKConversationViewController.h"
#include "core/Look.h"
#include "platform/ui/TextMetrics.h"

int main() {
    pf::Value replies = pf::Value::array();
    std::vector<std::string> texts;
    for (int i = 0; i < 500; ++i) {
        std::string text;
        for (int k = 0; k <= i % 7; ++k) text += "血压控制得不错，继续按时服药。";
        texts.push_back(text);
        replies.addObject(pf::Value::dict({{"reply_type", i % 2 ? "D" : "U"},
                                           {"reply_content", text},
                                           {"upload_attachment_url", i % 3 ? "" : "http://x/a.png"},
                                           {"content_type", i % 3 ? "" : "I"}}));
    }
    double sink = 0;
    const double ours = qvbench::timeOf([&] {
        for (std::size_t i = 0; i < replies.count(); ++i)
            sink += qv::QVKConversationViewController::rowHeightForReply(replies[i]);
    });
    const pf::UIFont font = pf::UIFont::systemFontOfSize(15);
    const double metric = qvbench::timeOf([&] {
        for (const auto& t : texts)
            sink += pf::TextMetrics::boundingSize(t, font, {qv::screenWidth() - 70, qv::screenHeight()}).height;
    });
    std::printf("500 reply heights: %.1f us, text metric: %.1f us, ratio %.2fx (target within 2x) [%g]\n", ours, metric,
                ours / metric, sink > 0 ? 1.0 : 0.0);
    return 0;
}
