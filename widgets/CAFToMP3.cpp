/*
 * Encodes the raw samples of a recording to MP3 in one forward pass through the input. Each round
 * reads a block, encodes it and writes what the encoder returns; the first empty read triggers the
 * flush and ends the loop. Only then can the info tag at the start of the output be completed.
 * Files and encoder are held by owning pointers, so each early return releases them.
 */
#include "widgets/CAFToMP3.h"

#include <lame/lame.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/media/CAFFile.h"

namespace qv {

namespace {

// A frame is one sample per channel, so a pass holds 16384 samples; the buffer bound counts frames
// and comes to 10240 + 7200 = 17440 bytes.
constexpr std::size_t kPassFrames = 8192;
// LAME's own bound for the MP3 bytes of one pass: 1.25 × samples + 7200.
constexpr std::size_t kMP3BufferBytes = kPassFrames * 5 / 4 + 7200;

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct LameCloser {
    void operator()(lame_global_flags* l) const {
        if (l) lame_close(l);
    }
};

}  // namespace

bool convertCAFToMP3(const std::string& cafPath, const std::string& mp3Path) {
    File pcmFile(std::fopen(cafPath.c_str(), "rb"));
    // The position is fixed and no chunk headers are parsed, so the recording must have its
    // samples exactly there.
    if (!pcmFile || std::fseek(pcmFile.get(), long(pf::CAFFile::kAudioDataOffset), SEEK_SET) != 0) {
        pf::logLine(pf::format("%@", pf::Value("cannot read the recording")));
        return false;
    }
    // Opened only after the recording, so an unreadable source leaves the target path untouched.
    File mp3File(pf::openFileForWriting(mp3Path));
    if (!mp3File) {
        pf::logLine(pf::format("%@", pf::Value("cannot write the MP3 file")));
        return false;
    }
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) return false;
    lame_set_in_samplerate(lame.get(), kRecordingSampleRate);
    lame_set_VBR(lame.get(), vbr_default);
    // Applies the settings made above, so they have to come before it, and encoding after it.
    if (lame_init_params(lame.get()) < 0) {
        pf::logLine(pf::format("%@", pf::Value("LAME refused its parameters")));
        return false;
    }

    std::vector<short> pcm(kPassFrames * kRecordingChannels);
    std::vector<unsigned char> mp3(kMP3BufferBytes);
    for (;;) {
        // One item is a whole stereo frame of 4 bytes, so an incomplete frame at the end is not
        // counted. A recording of 20000 frames gives 8192, 8192, 3616 and then 0, which flushes.
        const std::size_t frames = std::fread(pcm.data(), 2 * sizeof(short), kPassFrames, pcmFile.get());
        const int written = frames > 0 ? lame_encode_buffer_interleaved(lame.get(), pcm.data(), int(frames), mp3.data(),
                                                                        int(mp3.size()))
                                       : lame_encode_flush(lame.get(), mp3.data(), int(mp3.size()));
        // Zero is a normal result, as LAME may hold samples back for a later call; only negative
        // values are errors.
        if (written < 0) {
            pf::logLine(pf::format("%@", pf::Value(pf::format("LAME error %d", written))));
            return false;
        }
        if (std::fwrite(mp3.data(), 1, std::size_t(written), mp3File.get()) != std::size_t(written)) {
            pf::logLine(pf::format("%@", pf::Value("cannot write the MP3 file")));
            return false;
        }
        if (frames == 0) break;
    }
    // A read error also ends the loop with a count of zero, so it is told apart from the end of
    // the file here.
    if (std::ferror(pcmFile.get())) {
        pf::logLine(pf::format("%@", pf::Value("cannot read the recording")));
        return false;
    }
    // The stream starts with the frame LAME reserved for its info tag
    // (frame count, encoder delay and padding); fill it in, so that players
    // know the exact length.
    const std::size_t tagBytes = lame_get_lametag_frame(lame.get(), mp3.data(), mp3.size());
    // When the buffer is too small, LAME returns the size it needs, so a larger value means
    // nothing was stored.
    if (tagBytes > 0 && tagBytes <= mp3.size()) {
        if (std::fseek(mp3File.get(), 0, SEEK_SET) != 0 ||
            std::fwrite(mp3.data(), 1, tagBytes, mp3File.get()) != tagBytes) {
            return false;
        }
    }
    // Closing writes out buffered bytes and can still fail, so its result counts. Releasing the
    // pointer first prevents a second close.
    return std::fclose(mp3File.release()) == 0;
}

}  // namespace qv
