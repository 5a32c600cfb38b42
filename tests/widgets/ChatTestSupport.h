// Helpers of the chat kit's tests: a real voice recording as MP3 bytes, a
// small PNG, and a screen to put views on.
#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIViewController.h"
#include "widgets/Mp3Recorder.h"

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

}  // namespace qvtest
