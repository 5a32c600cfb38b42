/*
 * Records from a simulated microphone on the run loop's virtual clock and checks the file, the
 * meters, the delegate and the refusals. A recording lasts as long as the clock is moved between
 * record() and stop(), so sizes can be worked out exactly. Settings choose the microphone: a tone
 * by default, a WAV file, or none. The last test covers the audio session, whose category decides
 * where sound comes out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AVAudioRecorder.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/CAFFile.h"
#include "platform/media/WAVFile.h"
#include "tests/support/TestSupport.h"

using namespace pf;

namespace {

// No bit depth is given, so the 16 bits found in the file are the recorder's own default. The
// refusal test changes one key of these settings at a time.
Dict voiceSettings() {
    return Dict{{AVFormatIDKey, Value(std::int64_t(kAudioFormatLinearPCM))},
                {AVSampleRateKey, Value(11025.0)},
                {AVNumberOfChannelsKey, Value(2)},
                {AVEncoderAudioQualityKey, Value(int(AVAudioQualityMin))}};
}

struct FinishSpy : AVAudioRecorderDelegate {
    int finished = 0;
    // Adds 1 for a good finish and 100 for a failed one, so the sum tells them apart.
    void audioRecorderDidFinishRecording(AVAudioRecorder&, bool ok) override { finished += ok ? 1 : 100; }
};

class AudioRecorderTest : public qvtest::AppTest {
protected:
    std::string path() const { return joinPath(Home::tmp(), "rec.caf"); }

    // Records for `seconds` of virtual time and answers the file's bytes.
    std::string recordFor(double seconds) {
        NSError error;
        auto r = AVAudioRecorder::initWithURL(path(), voiceSettings(), &error);
        EXPECT_TRUE(r) << error.description();
        // An EXPECT does not leave the function, and an ASSERT cannot be used in one that returns
        // a value. This return keeps the null recorder from being used.
        if (!r) return {};
        EXPECT_TRUE(r->prepareToRecord());
        EXPECT_TRUE(r->record());
        RunLoop::main().advance(seconds);
        EXPECT_NEAR(r->currentTime(), seconds, 1e-9);
        // The file is read only after the stop, when the recording is complete. The position is
        // then zero again.
        r->stop();
        EXPECT_EQ(r->currentTime(), 0.0);
        return readFile(path()).value_or("");
    }
};

TEST_F(AudioRecorderTest, WritesStereo16BitPCMAfterA4096ByteHeaderForTheTimeOnTheClock) {
    const std::string bytes = recordFor(1.5);
    auto info = CAFFile::parse(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->audioOffset, 4096u);
    EXPECT_EQ(info->desc.formatID, kAudioFormatLinearPCM);
    EXPECT_EQ(info->desc.sampleRate, 11025.0);
    EXPECT_EQ(info->desc.channelsPerFrame, 2u);
    EXPECT_EQ(info->desc.bitsPerChannel, 16u);
    // One packet is one frame: two channels of two bytes.
    EXPECT_EQ(info->desc.bytesPerPacket, 4u);
    EXPECT_EQ(info->desc.formatFlags, CAFFile::kFlagIsLittleEndian);
    // 1.5 * 11025 is 16537.5, rounded to 16538 frames. At four bytes each that is 66152 bytes, or
    // 70248 with the header.
    const std::int64_t frames = std::llround(1.5 * 11025);
    EXPECT_EQ(info->audioBytes, frames * 4);
    EXPECT_EQ(bytes.size(), 4096u + std::size_t(frames) * 4);

    // The default microphone hears a tone: both channels alike, not silence.
    const auto* s = reinterpret_cast<const std::int16_t*>(bytes.data() + 4096);
    // Samples alternate between left and right, so frame i is at 2 * i and 2 * i + 1. The tone
    // peaks at 0.3 of full scale, about 9830, hence the bound of 9000.
    int maxAbs = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
        ASSERT_EQ(s[2 * i], s[2 * i + 1]);
        maxAbs = std::max(maxAbs, std::abs(int(s[2 * i])));
    }
    EXPECT_GT(maxAbs, 9000);
}

TEST_F(AudioRecorderTest, MicrophoneFromAWAVFileLoopsItsSamples) {
    // The rate equals that of the recording, so samples are not stretched. Sample i has the value
    // i * 100, which makes a recorded value tell which position it came from.
    WAVFile wav{11025, 1, {}};
    for (int i = 0; i < 100; ++i) wav.samples.push_back(std::int16_t(i * 100));
    const std::string wavPath = joinPath(Home::tmp(), "voice.wav");
    ASSERT_TRUE(writeFileAtomically(wavPath, wav.serialize()));
    Settings::shared().set("audio.input", "file");
    Settings::shared().set("audio.inputFile", wavPath);

    const std::string bytes = recordFor(0.1);  // 1103 frames: the file eleven times and more
    const auto* s = reinterpret_cast<const std::int16_t*>(bytes.data() + 4096);
    // Frames 99 and 100 are the two sides of the first return to the start. Frame 250 must hold
    // sample 50, which is 5000, and the last frame, 1102, sample 2, which is 200. The single
    // channel of the file goes to both channels.
    for (int frame : {0, 1, 99, 100, 250, 1102}) {
        EXPECT_EQ(s[2 * frame], (frame % 100) * 100) << frame;
        EXPECT_EQ(s[2 * frame + 1], (frame % 100) * 100) << frame;
    }
}

TEST_F(AudioRecorderTest, NoMicrophoneMeansNoInputHardware) {
    Settings::shared().set("audio.input", "none");
    EXPECT_FALSE(AVAudioSession::sharedInstance()->isInputAvailable());
    NSError error;
    EXPECT_FALSE(AVAudioRecorder::initWithURL(path(), voiceSettings(), &error));
    EXPECT_EQ(error.localizedDescription(), "no input hardware");

    // An unreadable WAV source is no microphone either: recording fails.
    Settings::shared().set("audio.input", "file");
    Settings::shared().set("audio.inputFile", joinPath(Home::tmp(), "missing.wav"));
    // The recorder can still be made, because "file" counts as a microphone until its source is
    // opened. The failure shows in record(), which leaves the recorder not recording.
    auto r = AVAudioRecorder::initWithURL(path(), voiceSettings(), &error);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->record());
    EXPECT_FALSE(r->isRecording());
}

TEST_F(AudioRecorderTest, RefusesFormatsItCannotRecord) {
    // Each round starts from settings that work and spoils one key, so the refusal can only come
    // from that key.
    for (auto [key, value] : std::vector<std::pair<std::string, Value>>{{AVFormatIDKey, Value(0x2E6D7033)},  // '.mp3'
                                                                        {AVLinearPCMBitDepthKey, Value(24)},
                                                                        {AVLinearPCMIsFloatKey, Value(true)},
                                                                        {AVNumberOfChannelsKey, Value(6)}}) {
        Dict settings = voiceSettings();
        settings.set(key, value);
        NSError error;
        EXPECT_FALSE(AVAudioRecorder::initWithURL(path(), settings, &error)) << key;
        EXPECT_EQ(error.code(), 1718449215) << key;
    }
}

TEST_F(AudioRecorderTest, MetersTheToneAndDeletesTheRecording) {
    auto r = AVAudioRecorder::initWithURL(path(), voiceSettings(), nullptr);
    auto spy = std::make_shared<FinishSpy>();
    r->setDelegate(spy);
    r->setMeteringEnabled(true);
    ASSERT_TRUE(r->record());
    RunLoop::main().advance(0.5);
    r->updateMeters();
    // A sine of 0.3 full scale: RMS -13.5 dB, peak -10.5 dB.
    EXPECT_NEAR(r->averagePowerForChannel(0), -13.5, 0.2);
    EXPECT_NEAR(r->peakPowerForChannel(1), -10.5, 0.2);
    r->updateMeters();  // nothing heard since the last measure
    // With no time passed there is nothing to measure, and the level falls to the floor of the
    // scale.
    EXPECT_EQ(r->averagePowerForChannel(0), -160.0f);

    EXPECT_FALSE(r->deleteRecording());  // not while recording
    r->stop();
    // The delegate has been told by the time stop() returns, without the run loop being moved
    // again. The file stays until it is deleted.
    EXPECT_EQ(spy->finished, 1);
    EXPECT_TRUE(fileExists(path()));
    EXPECT_TRUE(r->deleteRecording());
    EXPECT_FALSE(fileExists(path()));
}

TEST_F(AudioRecorderTest, SessionCategoriesChooseTheOutputPort) {
    auto session = AVAudioSession::sharedInstance();
    EXPECT_EQ(session->category(), AVAudioSessionCategorySoloAmbient);
    EXPECT_TRUE(session->setCategory(AVAudioSessionCategoryPlayAndRecord));
    // Playing while recording goes to the receiver held to the ear; playback alone goes to the
    // speaker.
    EXPECT_EQ(session->currentOutputPort(), AVAudioSessionPortBuiltInReceiver);
    EXPECT_TRUE(session->setCategory(AVAudioSessionCategoryPlayback));
    EXPECT_EQ(session->currentOutputPort(), AVAudioSessionPortBuiltInSpeaker);
    NSError error;
    // An unknown category is refused and the one set before stays in force.
    EXPECT_FALSE(session->setCategory("Loud", &error));
    EXPECT_EQ(session->category(), AVAudioSessionCategoryPlayback);
}

}  // namespace
