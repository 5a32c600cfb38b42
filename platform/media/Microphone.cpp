#include "platform/media/Microphone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/media/WAVFile.h"

namespace pf {

namespace {

constexpr double kToneHz = 440.0;
constexpr double kToneAmplitude = 0.3 * 32767.0;

// Linear resampling of interleaved frames to another rate, keeping at most
// the first two channels (a mono source feeds every channel).
std::vector<std::int16_t> convert(const WAVFile& wav, double rate, int channels) {
    const std::size_t inFrames = wav.frameCount();
    const auto outFrames = static_cast<std::size_t>(std::llround(double(inFrames) * rate / wav.sampleRate));
    std::vector<std::int16_t> out(outFrames * channels);
    auto sample = [&](std::size_t frame, int channel) -> double {
        frame = std::min(frame, inFrames - 1);
        int c = std::min(channel, wav.channels - 1);
        return wav.samples[frame * wav.channels + c];
    };
    for (std::size_t f = 0; f < outFrames; ++f) {
        double pos = double(f) * wav.sampleRate / rate;
        auto i = static_cast<std::size_t>(pos);
        double t = pos - double(i);
        for (int c = 0; c < channels; ++c) {
            double v = sample(i, c) * (1 - t) + sample(i + 1, c) * t;
            out[f * channels + c] = static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
        }
    }
    return out;
}

}  // namespace

bool Microphone::isAvailable() { return Settings::shared().string("audio.input", "tone") != "none"; }

NSError Microphone::noInputHardwareError() {
    // kAudioSessionNoHardwareError, 'nohw'.
    return NSError("NSOSStatusErrorDomain", 0x6e6f6877, "no input hardware");
}

std::unique_ptr<Microphone> Microphone::open(double sampleRate, int channels, NSError* error) {
    const std::string source = Settings::shared().string("audio.input", "tone");
    if (source == "none" || sampleRate <= 0 || channels <= 0) {
        if (error) *error = noInputHardwareError();
        return nullptr;
    }
    std::unique_ptr<Microphone> mic(new Microphone(sampleRate, channels));
    if (source == "file") {
        const std::string path = Settings::shared().string("audio.inputFile");
        auto bytes = readFile(path);
        auto wav = bytes ? WAVFile::parse(*bytes) : std::nullopt;
        if (!wav || wav->frameCount() == 0) {
            logLine(format("Microphone: cannot read the WAV file %@", Value(path)));
            if (error) *error = noInputHardwareError();
            return nullptr;
        }
        mic->loop_ = convert(*wav, sampleRate, channels);
        if (mic->loop_.empty()) mic->loop_.assign(std::size_t(channels), 0);
    }
    return mic;
}

void Microphone::read(std::int16_t* out, std::size_t frames) {
    if (loop_.empty()) {
        const double step = 2 * std::numbers::pi * kToneHz / rate_;
        for (std::size_t f = 0; f < frames; ++f) {
            auto v = static_cast<std::int16_t>(std::lround(kToneAmplitude * std::sin(phase_)));
            phase_ = std::fmod(phase_ + step, 2 * std::numbers::pi);
            for (int c = 0; c < channels_; ++c) out[f * channels_ + c] = v;
        }
        return;
    }
    const std::size_t loopFrames = loop_.size() / channels_;
    for (std::size_t f = 0; f < frames; ++f) {
        std::copy_n(&loop_[position_ * channels_], channels_, out + f * channels_);
        position_ = (position_ + 1) % loopFrames;
    }
}

}  // namespace pf
