/*
 * Records by catching up with the clock: recording_ and start_ mark a running recording, and
 * catchUp(), called from updateMeters() and stop(), reads the frames due since the last call from
 * the microphone, adds them to the meters and writes them to file_. prepareToRecord() writes a
 * header with the data size left open, and stop() goes back to fill it in. A failed write ends the
 * recording through fail(), which closes the file and tells the delegate.
 */
#include "platform/media/AVAudioRecorder.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/media/Microphone.h"

namespace pf {

namespace {

constexpr std::size_t kChunkFrames = 4096;
constexpr float kSilence = -160.0f;

NSError unsupportedFormat() {
    // kAudioFormatUnsupportedDataFormatError, 'fmt?'.
    return NSError("NSOSStatusErrorDomain", 1718449215,
                   "The operation couldn’t be completed. (OSStatus error 1718449215.)");
}

float decibels(double amplitude) {
    // The logarithm of 0 is minus infinity, so silence is answered directly. Full scale for 16
    // bits is 32768: an amplitude of 16384 gives 20 * log10(0.5), about -6 dB.
    if (amplitude <= 0) return kSilence;
    return std::max(kSilence, float(20.0 * std::log10(amplitude / 32768.0)));
}

}  // namespace

std::shared_ptr<AVAudioRecorder> AVAudioRecorder::initWithURL(const std::string& path, const Dict& settings,
                                                              NSError* error) {
    // A missing key reads as nil, which the checks below accept and the defaults then fill: 44100
    // Hz, one channel.
    auto get = [&](const char* key) { return settings.find(key) ? *settings.find(key) : Value(); };
    const Value formatID = get(AVFormatIDKey);
    const Value rate = get(AVSampleRateKey), channels = get(AVNumberOfChannelsKey), bits = get(AVLinearPCMBitDepthKey);
    const bool supported = (formatID.isNil() || formatID.integerValue() == kAudioFormatLinearPCM) &&
                           (rate.isNil() || (rate.doubleValue() >= 8000 && rate.doubleValue() <= 192000)) &&
                           (channels.isNil() || (channels.integerValue() >= 1 && channels.integerValue() <= 2)) &&
                           (bits.isNil() || bits.integerValue() == 16) && !get(AVLinearPCMIsFloatKey).boolValue() &&
                           !get(AVLinearPCMIsNonInterleaved).boolValue();
    if (!supported) {
        if (error) *error = unsupportedFormat();
        return nullptr;
    }
    if (!Microphone::isAvailable()) {
        if (error) *error = Microphone::noInputHardwareError();
        return nullptr;
    }
    auto r = std::make_shared<AVAudioRecorder>();
    r->path_ = path;
    r->settings_ = settings;
    auto& d = r->desc_;
    d.sampleRate = rate.isNil() ? 44100.0 : rate.doubleValue();
    d.channelsPerFrame = channels.isNil() ? 1u : std::uint32_t(channels.integerValue());
    d.bitsPerChannel = 16;
    // A packet is one frame with a 16-bit sample for each channel: 2 bytes in mono, 4 in stereo.
    // stop() multiplies by this to get the data size.
    d.bytesPerPacket = 2 * d.channelsPerFrame;
    d.framesPerPacket = 1;
    d.formatFlags = get(AVLinearPCMIsBigEndianKey).boolValue() ? 0 : CAFFile::kFlagIsLittleEndian;
    return r;
}

AVAudioRecorder::~AVAudioRecorder() { closeFile(); }

bool AVAudioRecorder::prepareToRecord() {
    if (recording_) return true;
    closeFile();
    file_ = openFileForWriting(path_);
    if (!file_) return false;
    // In CAF, -1 marks a data size not yet known; stop() overwrites it once the frames are
    // counted.
    const std::string head = CAFFile::header(desc_, -1);
    if (std::fwrite(head.data(), 1, head.size(), file_) != head.size()) {
        closeFile();
        return false;
    }
    framesWritten_ = 0;
    return true;
}

bool AVAudioRecorder::record() {
    if (recording_) return true;
    if (!file_ && !prepareToRecord()) return false;
    NSError error;
    microphone_ = Microphone::open(desc_.sampleRate, int(desc_.channelsPerFrame), &error);
    if (!microphone_) {
        logLine(pf::format("AVAudioRecorder: %@", Value(error.localizedDescription())));
        return false;
    }
    const std::size_t channels = desc_.channelsPerFrame;
    // Sized here, one slot per channel; before the first record() the meters are empty and the
    // power getters answer silence.
    sumSquares_.assign(channels, 0);
    peak_.assign(channels, 0);
    averagePower_.assign(channels, kSilence);
    peakPower_.assign(channels, kSilence);
    meteredFrames_ = 0;
    start_ = clockNow();
    recording_ = true;
    return true;
}

TimeInterval AVAudioRecorder::currentTime() const {
    // To the microsecond: the clock's seconds since 1970 carry no finer
    // digits, and a recording of 0.1 s must be 0.1 s, not 0.0999999.
    return recording_ ? std::max(0.0, std::round((clockNow() - start_) * 1e6) / 1e6) : 0.0;
}

void AVAudioRecorder::catchUp() {
    if (!recording_ || !file_) return;
    // Counted from the start of the recording, not from the last call, so rounding does not add
    // up. At 44100 Hz, 0.1 s gives 4410 frames, read as 4096 and then 314.
    const auto target = std::int64_t(std::llround(currentTime() * desc_.sampleRate));
    const std::size_t channels = desc_.channelsPerFrame;
    std::vector<std::int16_t> chunk(kChunkFrames * channels);
    const bool bigEndian = !(desc_.formatFlags & CAFFile::kFlagIsLittleEndian);
    while (framesWritten_ < target) {
        const auto n = std::size_t(std::min<std::int64_t>(kChunkFrames, target - framesWritten_));
        microphone_->read(chunk.data(), n);
        for (std::size_t i = 0; i < n * channels; ++i) {
            const double v = chunk[i];
            // Samples are interleaved, so the remainder picks the channel: in stereo, samples 0,
            // 2, 4 belong to channel 0 and 1, 3, 5 to channel 1.
            sumSquares_[i % channels] += v * v;
            peak_[i % channels] = std::max(peak_[i % channels], std::abs(v));
        }
        meteredFrames_ += std::int64_t(n);
        std::vector<unsigned char> bytes(n * channels * 2);
        for (std::size_t i = 0; i < n * channels; ++i) {
            auto u = std::uint16_t(chunk[i]);
            // Bytes are placed by hand so that the file's order does not depend on the machine:
            // 0x1234 becomes 34 12 in little endian, 12 34 in big endian.
            bytes[2 * i + (bigEndian ? 1 : 0)] = u & 0xff;
            bytes[2 * i + (bigEndian ? 0 : 1)] = u >> 8;
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
            fail(NSError("NSOSStatusErrorDomain", -36, "The operation couldn’t be completed. (OSStatus error -36.)"));
            return;
        }
        framesWritten_ += std::int64_t(n);
    }
}

void AVAudioRecorder::fail(const NSError& error) {
    // The recorder is stopped and its file closed before the delegate hears of it, so a stop()
    // called from there returns at once.
    recording_ = false;
    microphone_.reset();
    closeFile();
    if (auto d = delegate()) d->audioRecorderEncodeErrorDidOccur(*this, error);
}

void AVAudioRecorder::stop() {
    if (!recording_) return;
    // Must run while recording_ is still set, since catchUp() and currentTime() both depend on it.
    catchUp();
    if (!recording_) return;  // failed while writing
    recording_ = false;
    microphone_.reset();
    const std::string size = CAFFile::dataSizeField(framesWritten_ * std::int64_t(desc_.bytesPerPacket));
    bool ok = std::fseek(file_, long(CAFFile::kDataSizeOffset), SEEK_SET) == 0 &&
              std::fwrite(size.data(), 1, size.size(), file_) == size.size();
    // Flushing here brings errors of buffered writes into ok, as closeFile() ignores the result of
    // fclose.
    ok = std::fflush(file_) == 0 && ok;
    closeFile();
    if (auto d = delegate()) d->audioRecorderDidFinishRecording(*this, ok);
}

bool AVAudioRecorder::deleteRecording() {
    if (recording_) return false;
    closeFile();
    return removeItem(path_);
}

void AVAudioRecorder::closeFile() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void AVAudioRecorder::updateMeters() {
    catchUp();
    for (std::size_t c = 0; c < sumSquares_.size(); ++c) {
        // Without new frames since the last call the average would be 0 divided by 0, so silence
        // is reported.
        if (!metering_ || meteredFrames_ == 0) {
            averagePower_[c] = peakPower_[c] = kSilence;
        } else {
            averagePower_[c] = decibels(std::sqrt(sumSquares_[c] / double(meteredFrames_)));
            peakPower_[c] = decibels(peak_[c]);
        }
        sumSquares_[c] = 0;
        peak_[c] = 0;
    }
    meteredFrames_ = 0;
}

float AVAudioRecorder::averagePowerForChannel(int channel) const {
    return channel >= 0 && std::size_t(channel) < averagePower_.size() ? averagePower_[channel] : kSilence;
}

float AVAudioRecorder::peakPowerForChannel(int channel) const {
    return channel >= 0 && std::size_t(channel) < peakPower_.size() ? peakPower_[channel] : kSilence;
}

}  // namespace pf
