// The voice recorder's MP3 conversion of one minute of recorded sound (the
// longest recording the chat allows), against the lame command line encoding
// the same PCM with the same settings (variable bit rate, default quality),
// both timed as a whole: reading the PCM, encoding, writing the MP3. Prints
// the best time of each, their ratio (target: within 1.2x) and how much
// faster than real time the conversion runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/media/CAFFile.h"
#include "widgets/Mp3Recorder.h"

namespace {

constexpr double kSeconds = 60;
constexpr int kRate = 11025;

// A voice-like signal: a few harmonics of a gliding pitch, syllables, and
// some noise, the same on both channels.
std::string voicePCM() {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 300);
    const auto frames = std::size_t(kSeconds * kRate);
    std::string pcm(frames * 4, '\0');
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double pitch = 140 + 40 * std::sin(2 * std::numbers::pi * 0.3 * t);
        phase += 2 * std::numbers::pi * pitch / kRate;
        const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3.1 * t);
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(h * phase) / h;
        const auto s = std::int16_t(std::clamp(6000 * envelope * v + noise(random), -32768.0, 32767.0));
        for (int c = 0; c < 2; ++c) {
            pcm[4 * i + 2 * c] = char(std::uint16_t(s) & 0xff);
            pcm[4 * i + 2 * c + 1] = char(std::uint16_t(s) >> 8);
        }
    }
    return pcm;
}

template <class F>
double bestSeconds(int rounds, F&& work) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

struct Keep : qv::Mp3RecorderDelegate {
    std::size_t bytes = 0;
    int failures = 0;
    void endConvertWithData(const pf::Bytes& d) override { bytes = d.size(); }
    void failRecord() override { ++failures; }
};

}  // namespace

int main() {
    const std::string home = pf::makeTemporaryDirectory("qv-bench-home");
    pf::Home::setRoot(home);
    pf::useVirtualClock();

    const std::string pcm = voicePCM();
    pf::CAFAudioDescription desc;
    desc.sampleRate = kRate;
    desc.formatFlags = pf::CAFFile::kFlagIsLittleEndian;
    desc.bytesPerPacket = 4;
    desc.channelsPerFrame = 2;
    desc.bitsPerChannel = 16;
    const std::string caf = pf::CAFFile::header(desc, std::int64_t(pcm.size())) + pcm;
    const std::string rawPath = pf::joinPath(home, "voice.raw"), lameOut = pf::joinPath(home, "lame.mp3");
    pf::writeFileAtomically(rawPath, pcm);

    auto keep = std::make_shared<Keep>();
    auto recorder = qv::Mp3Recorder::initWithDelegate(keep);
    const int rounds = 7;

    const double ours = bestSeconds(rounds, [&] {
        pf::writeFileAtomically(recorder->cafPath(), caf);
        recorder->audio_PCMtoMP3();
    });
    // The copy of the recording into place is timed too; measure it alone
    // and take it out.
    const double copying = bestSeconds(rounds, [&] { pf::writeFileAtomically(recorder->cafPath(), caf); });
    pf::removeItem(recorder->cafPath());

    const std::string command = "lame --quiet -r -s 11.025 --bitwidth 16 --signed --little-endian -V 4 '" + rawPath +
                                "' '" + lameOut + "' 2>/dev/null";
    int lameStatus = 0;
    const double lame = bestSeconds(rounds, [&] { lameStatus |= std::system(command.c_str()); });

    if (keep->failures || keep->bytes == 0 || lameStatus != 0) {
        std::printf("bench_mp3: conversion failed (ours: %d failures, lame status %d)\n", keep->failures, lameStatus);
        pf::removeItem(home);
        return 1;
    }
    const double convert = std::max(ours - copying, 1e-9);
    const auto lameBytes = pf::fileSize(lameOut);
    std::printf("mp3 conversion of %.0f s of 11025 Hz stereo PCM (best of %d)\n", kSeconds, rounds);
    std::printf("  Mp3Recorder      %8.1f ms  %7zu bytes\n", convert * 1e3, keep->bytes);
    std::printf("  lame CLI         %8.1f ms  %7llu bytes\n", lame * 1e3, (unsigned long long)lameBytes);
    // The command line also measures replay gain for the info frame; the
    // sound frames themselves should be identical.
    const std::string a = pf::readFile(recorder->mp3Path()).value_or(""), b = pf::readFile(lameOut).value_or("");
    std::size_t differing = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (std::size_t i = 0; a.size() == b.size() && i < a.size(); ++i) differing += a[i] != b[i];
    std::printf("  bytes that differ from the command line's MP3: %zu\n", differing);
    std::printf("  ratio Mp3Recorder/lame = %.2fx (target <= 1.2x)\n", convert / lame);
    std::printf("  speed %.0fx real time\n", kSeconds / convert);
    pf::removeItem(home);
    return 0;
}
