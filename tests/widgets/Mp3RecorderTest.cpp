/*
 * Records on the virtual clock and checks what the voice recorder tells its delegate, which files
 * it leaves in tmp and how it sets the audio session. Each test starts and then stops or cancels a
 * recording, mostly through hold(), and compares the complete list of delegate calls in order. A
 * good recording is also decoded by the external mpg123 program, so the MP3 is judged by something
 * other than the code under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AVAudioPlayer.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/WAVFile.h"
#include "tests/support/TestSupport.h"
#include "widgets/Mp3Recorder.h"

using namespace pf;

namespace {

// Keeps the calls in the order they came, so a missing, extra or misplaced one fails the
// comparison. Bytes are kept only for conversions that succeeded.
struct RecorderSpy : qv::Mp3RecorderDelegate {
    std::vector<std::string> events;
    std::vector<Bytes> data;
    void failRecord() override { events.push_back("failRecord"); }
    void beginConvert() override { events.push_back("beginConvert"); }
    void endConvertWithData(const Bytes& d) override {
        events.push_back("endConvertWithData");
        data.push_back(d);
    }
};

class Mp3RecorderTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        spy = std::make_shared<RecorderSpy>();
        recorder = qv::Mp3Recorder::initWithDelegate(spy);
    }
    // The delegate calls can be checked as soon as this returns, since the conversion ends within
    // stopRecord.
    void hold(double seconds) {
        recorder->startRecord();
        RunLoop::main().advance(seconds);
        recorder->stopRecord();
    }
    std::shared_ptr<RecorderSpy> spy;
    std::shared_ptr<qv::Mp3Recorder> recorder;
};

// Decodes with the mpg123 command line; nullopt when it refuses the stream.
std::optional<WAVFile> decodeWithMpg123(const Bytes& mp3) {
    const std::string in = joinPath(Home::tmp(), "check.mp3"), out = joinPath(Home::tmp(), "check.wav");
    if (!writeFileAtomically(in, std::string(mp3.begin(), mp3.end()))) return std::nullopt;
    const std::string command = "mpg123 -q -w '" + out + "' '" + in + "' 2>/dev/null";
    // If mpg123 is not installed the shell also returns a non-zero status, so the test then fails
    // as if the stream had been refused.
    if (std::system(command.c_str()) != 0) return std::nullopt;
    auto bytes = readFile(out);
    return bytes ? WAVFile::parse(*bytes) : std::nullopt;
}

TEST_F(Mp3RecorderTest, ARecordingBecomesAnMP3ThatADecoderPlaysForItsLength) {
    hold(1.5);
    ASSERT_EQ(spy->events, (std::vector<std::string>{"beginConvert", "endConvertWithData"}));
    const Bytes& mp3 = spy->data.at(0);

    auto decoded = decodeWithMpg123(mp3);
    ASSERT_TRUE(decoded) << "mpg123 refused the stream";
    EXPECT_EQ(decoded->sampleRate, 11025);
    EXPECT_EQ(decoded->channels, 2);
    // 1.5 s at 11025 Hz is 16537.5 frames. The tolerance of 576 samples is one MP3 frame at this
    // sampling rate, about 0.05 s, because an encoder can only write whole frames.
    const double recordedFrames = 1.5 * 11025;
    EXPECT_NEAR(double(decoded->frameCount()), recordedFrames, 576) << "more than one frame off";
    // The tone is there, not silence.
    int loudest = 0;
    for (auto s : decoded->samples) loudest = std::max(loudest, std::abs(int(s)));
    EXPECT_GT(loudest, 5000);

    // The player reads the same length from the stream.
    auto player = AVAudioPlayer::initWithData(mp3, nullptr);
    ASSERT_TRUE(player);
    EXPECT_NEAR(player->duration(), 1.5, 576.0 / 11025);

    // The scratch files live in the application's own tmp folder: the
    // recording is gone, the MP3 stays until the next recording.
    EXPECT_FALSE(fileExists(joinPath(Home::tmp(), "tmp.caf")));
    // The finished MP3 also carries the .caf extension, so its name does not tell the format. Its
    // content equals the bytes handed to the delegate.
    EXPECT_EQ(recorder->path(), joinPath(Home::tmp(), "mp3.caf"));
    EXPECT_EQ(readFile(recorder->path()).value_or(""), std::string(mp3.begin(), mp3.end()));
    EXPECT_EQ(AVAudioSession::sharedInstance()->category(), AVAudioSessionCategorySoloAmbient);
}

TEST_F(Mp3RecorderTest, OneSecondOrLessIsThrownAway) {
    struct Case {
        double seconds;
        std::vector<std::string> events;
    };
    // The limit itself is too short: 1.0 fails and 1.01 is converted. The events are cleared each
    // time because all cases share one recorder and spy.
    for (const auto& c : std::vector<Case>{
             {0.8, {"failRecord"}}, {1.0, {"failRecord"}}, {1.01, {"beginConvert", "endConvertWithData"}}}) {
        spy->events.clear();
        hold(c.seconds);
        EXPECT_EQ(spy->events, c.events) << c.seconds;
        EXPECT_FALSE(fileExists(recorder->cafPath())) << c.seconds;
    }
    // A too-short recording leaves the session ready to record again.
    EXPECT_EQ(AVAudioSession::sharedInstance()->category(), AVAudioSessionCategorySoloAmbient);
    hold(0.5);
    // The order matters here. The last case was converted, which set the category to SoloAmbient;
    // the short recording after it leaves PlayAndRecord in place.
    EXPECT_EQ(AVAudioSession::sharedInstance()->category(), AVAudioSessionCategoryPlayAndRecord);
}

TEST_F(Mp3RecorderTest, CancelLeavesNoRecordingAndTellsNobody) {
    recorder->startRecord();
    // Three seconds would be enough for a conversion, so the silence comes from the cancel and not
    // from the length limit.
    RunLoop::main().advance(3);
    recorder->cancelRecord();
    EXPECT_TRUE(spy->events.empty());
    EXPECT_FALSE(fileExists(recorder->cafPath()));
}

TEST_F(Mp3RecorderTest, WithoutAMicrophoneTheStopReportsFailRecord) {
    Settings::shared().set("audio.input", "none");
    // Five seconds rule out the length limit as the cause of the failure. No beginConvert comes
    // first.
    hold(5);
    EXPECT_EQ(spy->events, std::vector<std::string>{"failRecord"});
    EXPECT_FALSE(fileExists(recorder->cafPath())) << "nothing was recorded";
}

TEST_F(Mp3RecorderTest, AFailedConversionReportsFailRecordAndHandsOnNothing) {
    recorder->startRecord();
    RunLoop::main().advance(2);
    // The recording is long enough, so beginConvert has already been sent when reading the file
    // fails. A delegate must therefore expect either endConvertWithData or failRecord after it.
    removeItem(recorder->cafPath());  // the recording cannot be read back
    recorder->stopRecord();
    EXPECT_EQ(spy->events, (std::vector<std::string>{"beginConvert", "failRecord"}));
    EXPECT_FALSE(fileExists(recorder->mp3Path()));
    EXPECT_EQ(AVAudioSession::sharedInstance()->category(), AVAudioSessionCategorySoloAmbient);
}

TEST_F(Mp3RecorderTest, ADelegateThatWentAwayHearsNothingAndTheFilesAreHandledAlike) {
    // With the fixture's pointer to the delegate dropped, stopping must still run to the end: the
    // recording is removed and the MP3 kept.
    spy.reset();
    hold(2);
    EXPECT_FALSE(fileExists(recorder->cafPath()));
    EXPECT_TRUE(fileExists(recorder->mp3Path()));
}

}  // namespace
