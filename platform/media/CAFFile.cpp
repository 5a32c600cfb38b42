/*
 * Writes and reads the chunk layout in front of the audio, with all numbers big-endian. The writer
 * fills a fixed 4096 bytes, so the size field can be patched in place later; the reader walks the
 * chunks in whatever order they come until it meets the data chunk. Both sides share the
 * convention that the data size includes a 4-byte edit count.
 */
#include "platform/media/CAFFile.h"

#include <bit>
#include <cstring>

namespace pf {

namespace {

void putBE(std::string& s, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xff));
}
std::uint64_t getBE(std::string_view b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    // Without the cast to an unsigned byte, a char of 0x80 or more could be sign-extended and
    // overwrite the higher bytes. The caller must have checked that the bytes exist.
    for (int i = 0; i < bytes; ++i) v = v << 8 | std::uint8_t(b[at + i]);
    return v;
}

constexpr std::size_t kFileHeader = 8;
constexpr std::size_t kChunkHeader = 12;
constexpr std::size_t kDescSize = 32;

}  // namespace

// 100 bytes of audio give 104, from which parse takes the 4 off again. A negative count gives all
// ones, which parse reports as -1.
std::string CAFFile::dataSizeField(std::int64_t audioBytes) {
    std::string s;
    // The data chunk starts with a 4-byte edit count.
    putBE(s, audioBytes < 0 ? ~std::uint64_t(0) : std::uint64_t(audioBytes) + 4, 8);
    return s;
}

std::string CAFFile::header(const CAFAudioDescription& d, std::int64_t audioBytes) {
    std::string s = "caff";
    putBE(s, 1, 2);  // version
    putBE(s, 0, 2);  // flags
    s += "desc";
    putBE(s, kDescSize, 8);
    // The bit pattern of the double is stored, not a rounded integer, so fractional rates survive.
    putBE(s, std::bit_cast<std::uint64_t>(d.sampleRate), 8);
    putBE(s, d.formatID, 4);
    putBE(s, d.formatFlags, 4);
    putBE(s, d.bytesPerPacket, 4);
    putBE(s, d.framesPerPacket, 4);
    putBE(s, d.channelsPerFrame, 4);
    putBE(s, d.bitsPerChannel, 4);
    // Pads to the data chunk, whose head and edit count end at the offset.
    const std::size_t freeBody = kAudioDataOffset - s.size() - kChunkHeader - kChunkHeader - 4;
    // At this point 52 bytes are written, so freeBody is 4096 - 52 - 12 - 12 - 4 = 4016. The data
    // chunk then begins at 4080, its size field at 4084 (kDataSizeOffset) and the audio at 4096.
    s += "free";
    putBE(s, freeBody, 8);
    s.append(freeBody, '\0');
    s += "data";
    s += dataSizeField(audioBytes);
    putBE(s, 0, 4);  // edit count
    return s;
}

std::optional<CAFFile::Info> CAFFile::parse(std::string_view b) {
    if (b.size() < kFileHeader || b.substr(0, 4) != "caff") return std::nullopt;
    Info info;
    bool haveDesc = false;
    std::size_t at = kFileHeader;
    while (at + kChunkHeader <= b.size()) {
        std::string_view type = b.substr(at, 4);
        std::uint64_t size = getBE(b, at + 4, 8);
        std::size_t body = at + kChunkHeader;
        if (type == "desc") {
            // A longer description is accepted; the surplus is stepped over with the chunk's own
            // size.
            if (size < kDescSize || body + kDescSize > b.size()) return std::nullopt;
            info.desc.sampleRate = std::bit_cast<double>(getBE(b, body, 8));
            info.desc.formatID = std::uint32_t(getBE(b, body + 8, 4));
            info.desc.formatFlags = std::uint32_t(getBE(b, body + 12, 4));
            info.desc.bytesPerPacket = std::uint32_t(getBE(b, body + 16, 4));
            info.desc.framesPerPacket = std::uint32_t(getBE(b, body + 20, 4));
            info.desc.channelsPerFrame = std::uint32_t(getBE(b, body + 24, 4));
            info.desc.bitsPerChannel = std::uint32_t(getBE(b, body + 28, 4));
            haveDesc = true;
        } else if (type == "data") {
            // The description must come before the data, or the audio could not be interpreted.
            // The audio's length is not compared with the buffer, so the header bytes alone are
            // enough to parse.
            if (!haveDesc || body + 4 > b.size()) return std::nullopt;
            info.audioOffset = body + 4;
            info.audioBytes = size == ~std::uint64_t(0) ? -1 : std::int64_t(size) - 4;
            return info;
        }
        // The loop condition guarantees body <= b.size(), so the subtraction cannot wrap, and a
        // huge size cannot overflow the sum below.
        if (size > b.size() - body) return std::nullopt;
        at = body + size;
    }
    return std::nullopt;
}

}  // namespace pf
