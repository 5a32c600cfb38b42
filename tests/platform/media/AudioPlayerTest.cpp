/*
 * Checks the length worked out from the bytes of an MP3, then the player that runs for that
 * length. The sounds are built here from valid frame headers and filler bodies, so each length is
 * known to the sample. The player tests move the main run loop's clock by hand, and a delegate
 * counts the ends it is told of.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/media/AVAudioPlayer.h"
#include "platform/media/MP3Stream.h"
#include "tests/support/TestSupport.h"

using namespace pf;

namespace {

// MPEG-1 layer III, 128 kbit/s, 44100 Hz, stereo: 417-byte frames of 1152
// samples.
std::string mpeg1Frames(int n) {
    // Without padding a frame is 144 * 128000 / 44100 bytes, rounded down to 417: four of header
    // and 413 of filler.
    std::string frame = std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\x11');
    std::string s;
    for (int i = 0; i < n; ++i) s += frame;
    return s;
}

// MPEG-2.5 layer III, 32 kbit/s, 11025 Hz, joint stereo: 208-byte frames of
// 576 samples; the first one an Info frame with a LAME tag.
std::string taggedVoice(std::uint32_t frames, int delay, int padding, int audioFrames) {
    // Here the size is 72 * 32000 / 11025, rounded down to 208.
    const std::string header("\xFF\xE3\x40\x44", 4);
    // The 17 zero bytes stand where a stereo frame of this version has its side information; the
    // tag follows them. The flags value 1 says that a frame count comes next and nothing else
    // does.
    std::string info = header + std::string(17, '\0') + "Info" + std::string("\0\0\0\x01", 4);
    // The count is written with its highest byte first.
    for (int i = 3; i >= 0; --i) info.push_back(char((frames >> (8 * i)) & 0xff));
    info += "LAME3.100";
    info += std::string(12, '\0');
    // Delay and padding share three bytes, twelve bits each, so both must be below 4096. 1105 and
    // 292 are 0x451 and 0x124, which gives the bytes 45 11 24.
    const std::uint32_t dp = std::uint32_t(delay) << 12 | std::uint32_t(padding);
    info += {char(dp >> 16), char((dp >> 8) & 0xff), char(dp & 0xff)};
    // Filled up to a whole frame, so that the next header is where the frame length says it is.
    info.resize(208, '\0');
    std::string s = info;
    for (int i = 0; i < audioFrames; ++i) s += header + std::string(204, '\x22');
    return s;
}

TEST(MP3StreamTest, LengthFromFramesOrFromTheInfoFrame) {
    struct Case {
        const char* name;
        std::string bytes;
        int rate;
        std::int64_t samples;
    };
    // The tag's header gives a size of 5, so ten bytes of header and five of content come before
    // the first frame.
    const std::string id3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x05", 10) + "abcde";
    const std::string twoAndHalf = mpeg1Frames(3);
    // Samples are whole frames times samples per frame: ten frames of 1152 make 11520, and a frame
    // cut short is not counted. With a tag, delay and padding come off: 29 * 576 - (1105 + 292) =
    // 15307. The Info frame itself holds no sound, and when its count is zero the frames after it
    // are counted.
    const std::vector<Case> cases = {
        {"plain frames", mpeg1Frames(10), 44100, 11520},
        {"after an ID3 tag", id3 + mpeg1Frames(4), 44100, 4608},
        {"after junk with a false sync", std::string("\x00\xFF\xFB junk", 9) + mpeg1Frames(2), 44100, 2304},
        {"last frame cut short", twoAndHalf.substr(0, 417 * 2 + 100), 44100, 2304},
        {"info frame with LAME delay and padding", taggedVoice(29, 1105, 292, 29), 11025, 29 * 576 - 1397},
        {"info frame without a frame count", taggedVoice(0, 0, 0, 5), 11025, 5 * 576},
    };
    for (const auto& c : cases) {
        auto info = MP3StreamInfo::parse(c.bytes);
        ASSERT_TRUE(info) << c.name;
        EXPECT_EQ(info->sampleRate, c.rate) << c.name;
        EXPECT_EQ(info->samples, c.samples) << c.name;
    }
    // Nothing at all, plain text, less than one header, endless sync bits without a valid header,
    // and another kind of sound file.
    for (std::string bad : {std::string(), std::string("hello, not a sound"), std::string("\xFF\xFB\x90", 3),
                            std::string(2000, '\xFF'), std::string("RIFF....WAVEfmt ")}) {
        EXPECT_FALSE(MP3StreamInfo::parse(bad)) << bad.size();
    }
}

struct EndSpy : AVAudioPlayerDelegate {
    int ends = 0;
    // A good end adds 1 and a failed one 100, so a single number shows both how many ends came and
    // of which kind.
    void audioPlayerDidFinishPlaying(AVAudioPlayer&, bool ok) override { ends += ok ? 1 : 100; }
};

class AudioPlayerTest : public qvtest::AppTest {};

TEST_F(AudioPlayerTest, PlaysOnTheClockAndReportsTheEndOnce) {
    const std::string s = mpeg1Frames(100);  // 2.612 s
    NSError error;
    auto player = AVAudioPlayer::initWithData(Bytes(s.begin(), s.end()), &error);
    ASSERT_TRUE(player);
    auto spy = std::make_shared<EndSpy>();
    player->setDelegate(spy);
    EXPECT_NEAR(player->duration(), 115200.0 / 44100, 1e-9);

    ASSERT_TRUE(player->play());
    RunLoop::main().advance(0.5);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-9);
    player->pause();
    // Ten seconds pass while paused, far more than the sound has left, and neither the position
    // nor the delegate notices.
    RunLoop::main().advance(10);
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-9);
    EXPECT_EQ(spy->ends, 0);

    player->play();
    // 0.5 + 2.0 = 2.5 s is still short of 2.612 s; the next 0.2 s goes past the end.
    RunLoop::main().advance(2.0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(spy->ends, 0);
    RunLoop::main().advance(0.2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(spy->ends, 1);
    // Reaching the end puts the position back to the start, unlike stop() in the next test.
    EXPECT_EQ(player->currentTime(), 0.0);
    RunLoop::main().advance(5);
    EXPECT_EQ(spy->ends, 1);
}

TEST_F(AudioPlayerTest, StopTellsNobodyAndGarbageMakesNoPlayer) {
    const std::string s = mpeg1Frames(40);
    auto player = AVAudioPlayer::initWithData(Bytes(s.begin(), s.end()), nullptr);
    auto spy = std::make_shared<EndSpy>();
    player->setDelegate(spy);
    player->play();
    RunLoop::main().advance(0.3);
    player->stop();
    // Forty frames last about 1.04 s, so the end would have come in this time had stop() not
    // called it off.
    RunLoop::main().advance(5);
    EXPECT_EQ(spy->ends, 0);
    EXPECT_NEAR(player->currentTime(), 0.3, 1e-9);

    NSError error;
    const std::string html = "<html>404</html>";
    EXPECT_FALSE(AVAudioPlayer::initWithData(Bytes(html.begin(), html.end()), &error));
    EXPECT_EQ(error.code(), 1954115647);
    EXPECT_FALSE(AVAudioPlayer::initWithData({}, &error));
}

}  // namespace
