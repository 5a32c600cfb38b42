// What an MPEG audio stream (MP3) says about itself: its sample rate,
// channels and length, read from the frame headers and, when the first frame
// is an Xing/Info or VBRI frame, from the frame count it carries and the
// encoder's delay and padding of a LAME tag. Outside data: every read is
// bounds-checked and no field is trusted beyond the bytes at hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pf {

struct MP3StreamInfo {
    int sampleRate = 0;
    int channels = 0;
    int samplesPerFrame = 0;
    std::int64_t audioFrames = 0;  // frames of sound (an info frame not counted)
    std::int64_t samples = 0;      // per channel, without encoder delay and padding
    bool hasInfoFrame = false;

    double duration() const { return sampleRate > 0 ? double(samples) / sampleRate : 0.0; }

    // nullopt when the bytes hold no MPEG audio frame (two frames in a row
    // must agree before the stream is taken for MPEG audio).
    static std::optional<MP3StreamInfo> parse(std::string_view bytes);
};

}  // namespace pf
