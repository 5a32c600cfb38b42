// Helpers of the chat kit's tests: a real voice recording as MP3 bytes, a
// small PNG, the recording overlay's text, and the rows of a chat list.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/ViewFinders.h"
#include "widgets/Mp3Recorder.h"
#include "widgets/UUMessageCell.h"
#include "widgets/UUProgressHUD.h"

namespace qvtest {

// MP3 bytes of a recording of the given length, made by the voice recorder
// on the virtual clock.
inline pf::Bytes recordedVoice(double seconds) {
    struct Keep : qv::Mp3RecorderDelegate {
        pf::Bytes data;
        void endConvertWithData(const pf::Bytes& d) override { data = d; }
    };
    auto keep = std::make_shared<Keep>();
    auto recorder = qv::Mp3Recorder::initWithDelegate(keep);
    recorder->startRecord();
    pf::RunLoop::main().advance(seconds);
    recorder->stopRecord();
    return keep->data;
}

// A picture of w × h pixels of one colour.
inline std::shared_ptr<pf::UIImage> pictureOfSize(int w, int h, std::uint8_t red = 200) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = red;
    return pf::UIImage::imageWithPixels(w, h, std::move(rgba));
}

// Whether the recording overlay holds a text: its outcome stays written
// while the overlay fades out.
inline bool recordingOverlayShows(std::string_view text) {
    std::function<bool(const pf::UIView&)> holds = [&](const pf::UIView& v) {
        for (const auto& s : v.subviews()) {
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(s); l && l->text() == text) return true;
            if (holds(*s)) return true;
        }
        return false;
    };
    return holds(*qv::UUProgressHUD::sharedView());
}

// The layouts of the rows of the chat list on screen, in order, each with
// the message its bubble shows (rows out of view are built as the list would).
inline std::vector<std::shared_ptr<qv::UUMessageFrame>> chatRows() {
    std::vector<std::shared_ptr<qv::UUMessageFrame>> out;
    auto table = pf::visibleViewOfClass<pf::UITableView>();
    auto source = table ? table->dataSource().lock() : nullptr;
    if (!source) return out;
    for (std::int64_t i = 0, n = table->numberOfRowsInSection(0); i < n; ++i) {
        auto cell = std::dynamic_pointer_cast<qv::UUMessageCell>(
            source->tableViewCellForRowAtIndexPath(*table, pf::NSIndexPath::indexPathForRow(i, 0)));
        out.push_back(cell ? cell->messageFrame() : nullptr);
    }
    return out;
}

}  // namespace qvtest
