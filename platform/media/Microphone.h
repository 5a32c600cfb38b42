// The device's microphone. There is no sound card here: what the
// microphone hears is chosen by the settings, so that tests and the
// simulator decide it:
//   audio.input     "tone" (default): a steady 440 Hz tone;
//                   "file": the WAV file named by audio.inputFile, played
//                   over and over;
//                   "none": the device has no microphone.
//   audio.inputFile a 16-bit PCM WAV file (any rate, mono or stereo).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/NSError.h"

namespace pf {

class Microphone {
public:
    // Whether the device has a microphone at all.
    static bool isAvailable();
    // The microphone, delivering frames of the given rate and channel count;
    // nullptr with *error set when there is none or its source cannot be read.
    static std::unique_ptr<Microphone> open(double sampleRate, int channels, NSError* error);

    // The next frames the microphone hears, interleaved 16-bit samples
    // (frames × channels values).
    void read(std::int16_t* out, std::size_t frames);

    // The error of a device without a microphone.
    static NSError noInputHardwareError();

private:
    Microphone(double sampleRate, int channels) : rate_(sampleRate), channels_(channels) {}

    double rate_;
    int channels_;
    // A tone when empty, else a loop of these frames (already in the
    // microphone's rate and channel count).
    std::vector<std::int16_t> loop_;
    std::size_t position_ = 0;  // frames
    double phase_ = 0;
};

}  // namespace pf
