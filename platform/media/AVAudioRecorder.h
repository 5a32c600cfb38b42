// Records what the microphone hears into a CAF file of linear PCM. Time
// follows the application's clock: a recording holds exactly as many frames
// as the clock moved on while it ran (virtual time in tests).
//
// Settings are a dictionary with the keys below. Only linear PCM of 16-bit
// interleaved integers is recorded; other formats are refused when the
// recorder is made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/media/CAFFile.h"

namespace pf {

class Microphone;

inline constexpr const char* AVFormatIDKey = "AVFormatIDKey";
inline constexpr const char* AVSampleRateKey = "AVSampleRateKey";
inline constexpr const char* AVNumberOfChannelsKey = "AVNumberOfChannelsKey";
inline constexpr const char* AVEncoderAudioQualityKey = "AVEncoderAudioQualityKey";
inline constexpr const char* AVLinearPCMBitDepthKey = "AVLinearPCMBitDepthKey";
inline constexpr const char* AVLinearPCMIsBigEndianKey = "AVLinearPCMIsBigEndianKey";
inline constexpr const char* AVLinearPCMIsFloatKey = "AVLinearPCMIsFloatKey";
inline constexpr const char* AVLinearPCMIsNonInterleaved = "AVLinearPCMIsNonInterleaved";

enum AVAudioQuality : int {
    AVAudioQualityMin = 0,
    AVAudioQualityLow = 0x20,
    AVAudioQualityMedium = 0x40,
    AVAudioQualityHigh = 0x60,
    AVAudioQualityMax = 0x7F,
};

class AVAudioRecorder;

class AVAudioRecorderDelegate {
public:
    virtual ~AVAudioRecorderDelegate() = default;
    virtual void audioRecorderDidFinishRecording(AVAudioRecorder& recorder, bool successfully) {}
    virtual void audioRecorderEncodeErrorDidOccur(AVAudioRecorder& recorder, const NSError& error) {}
};

class AVAudioRecorder : public NSObject {
    PF_CLASS(AVAudioRecorder, NSObject)
public:
    // A recorder into the file at path. nullptr with *error set when the
    // settings ask for a format it cannot record, or when the device has no
    // microphone ("no input hardware").
    static std::shared_ptr<AVAudioRecorder> initWithURL(const std::string& path, const Dict& settings, NSError* error);

    // Creates (or empties) the file and writes its header.
    bool prepareToRecord();
    // Starts recording; prepares first when needed. Answers false when the
    // microphone cannot be opened or the file cannot be written.
    bool record();
    // Ends the recording and completes the file; the delegate hears
    // audioRecorderDidFinishRecording.
    void stop();
    // Removes the file; refused while recording.
    bool deleteRecording();

    bool isRecording() const { return recording_; }
    // Seconds recorded so far; 0 when not recording.
    TimeInterval currentTime() const;

    bool isMeteringEnabled() const { return metering_; }
    void setMeteringEnabled(bool on) { metering_ = on; }
    // Measures the sound since the last call; then the powers below tell it,
    // in decibels from -160 (silence) to 0 (full scale).
    void updateMeters();
    float averagePowerForChannel(int channel) const;
    float peakPowerForChannel(int channel) const;

    const std::string& url() const { return path_; }
    const Dict& settings() const { return settings_; }
    const CAFAudioDescription& format() const { return desc_; }

    void setDelegate(std::weak_ptr<AVAudioRecorderDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<AVAudioRecorderDelegate> delegate() const { return delegate_.lock(); }

    AVAudioRecorder() = default;
    ~AVAudioRecorder() override;

private:
    // Writes what the microphone heard up to now.
    void catchUp();
    void closeFile();
    void fail(const NSError& error);

    std::string path_;
    Dict settings_;
    CAFAudioDescription desc_;
    std::weak_ptr<AVAudioRecorderDelegate> delegate_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<Microphone> microphone_;
    bool recording_ = false;
    TimeInterval start_ = 0;
    std::int64_t framesWritten_ = 0;

    bool metering_ = false;
    // Since the last updateMeters, per channel.
    std::vector<double> sumSquares_, peak_;
    std::int64_t meteredFrames_ = 0;
    std::vector<float> averagePower_, peakPower_;
};

}  // namespace pf
