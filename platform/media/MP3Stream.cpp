#include "platform/media/MP3Stream.h"

#include <algorithm>
#include <cstddef>

namespace pf {

namespace {

struct FrameHeader {
    int version = 0;  // 1: MPEG-1, 2: MPEG-2, 25: MPEG-2.5
    int layer = 0;
    int bitrate = 0;  // kbit/s
    int sampleRate = 0;
    int channels = 0;
    bool padding = false;
    int samples = 0;
    std::size_t length = 0;  // bytes, header included
};

std::uint8_t byte(std::string_view b, std::size_t at) { return std::uint8_t(b[at]); }
std::uint32_t be32(std::string_view b, std::size_t at) {
    return std::uint32_t(byte(b, at)) << 24 | std::uint32_t(byte(b, at + 1)) << 16 |
           std::uint32_t(byte(b, at + 2)) << 8 | byte(b, at + 3);
}

std::optional<FrameHeader> readHeader(std::string_view b, std::size_t at) {
    if (at + 4 > b.size()) return std::nullopt;
    const std::uint32_t h = be32(b, at);
    if ((h & 0xFFE00000u) != 0xFFE00000u) return std::nullopt;
    const int versionBits = (h >> 19) & 3, layerBits = (h >> 17) & 3;
    const int bitrateIndex = (h >> 12) & 15, rateIndex = (h >> 10) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;  // reserved values, free format
    static constexpr int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                                 {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                                 {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                                {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                                 {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                                 {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int kRates[3] = {44100, 48000, 32000};
    FrameHeader f;
    f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    f.layer = 4 - layerBits;
    f.bitrate = kBitrates[f.version == 1 ? 0 : 1][f.layer - 1][bitrateIndex];
    f.sampleRate = kRates[rateIndex] / (f.version == 1 ? 1 : f.version == 2 ? 2 : 4);
    f.channels = ((h >> 6) & 3) == 3 ? 1 : 2;
    f.padding = (h >> 9) & 1;
    if (f.layer == 1) {
        f.samples = 384;
        f.length = std::size_t((12 * f.bitrate * 1000 / f.sampleRate + f.padding) * 4);
    } else {
        f.samples = (f.layer == 3 && f.version != 1) ? 576 : 1152;
        f.length = std::size_t(f.samples / 8 * f.bitrate * 1000 / f.sampleRate + f.padding);
    }
    return f;
}

// Bytes of an ID3v2 tag at the start, 0 when there is none.
std::size_t id3Length(std::string_view b) {
    if (b.size() < 10 || b.substr(0, 3) != "ID3") return 0;
    std::size_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (byte(b, i) & 0x80) return 0;
        size = size << 7 | byte(b, i);
    }
    const bool footer = byte(b, 5) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

struct InfoFrame {
    std::int64_t frames = -1;
    int delay = 0, padding = 0;
};

// An Xing/Info (with a LAME tag) or VBRI frame at the given header.
std::optional<InfoFrame> readInfoFrame(std::string_view b, std::size_t at, const FrameHeader& f) {
    const std::size_t end = std::min(b.size(), at + f.length);
    const std::size_t side = f.version == 1 ? (f.channels == 1 ? 17 : 32) : (f.channels == 1 ? 9 : 17);
    std::size_t x = at + 4 + side;
    if (x + 8 <= end && (b.substr(x, 4) == "Xing" || b.substr(x, 4) == "Info")) {
        InfoFrame info;
        const std::uint32_t flags = be32(b, x + 4);
        std::size_t p = x + 8;
        if (flags & 1) {
            if (p + 4 > end) return info;
            info.frames = be32(b, p);
            p += 4;
        }
        if (flags & 2) p += 4;    // bytes
        if (flags & 4) p += 100;  // seek table
        if (flags & 8) p += 4;    // quality
        // LAME tag: encoder name (9), ..., delay and padding at 21 (12 bits each).
        if (p + 24 <= end && b.substr(p, 4) == "LAME") {
            const std::uint32_t dp =
                std::uint32_t(byte(b, p + 21)) << 16 | std::uint32_t(byte(b, p + 22)) << 8 | byte(b, p + 23);
            info.delay = int(dp >> 12);
            info.padding = int(dp & 0xFFF);
        }
        return info;
    }
    x = at + 4 + 32;
    if (x + 18 <= end && b.substr(x, 4) == "VBRI") {
        InfoFrame info;
        info.frames = be32(b, x + 14);
        return info;
    }
    return std::nullopt;
}

bool sameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

}  // namespace

std::optional<MP3StreamInfo> MP3StreamInfo::parse(std::string_view b) {
    std::size_t at = id3Length(b);
    // The first frame: a header whose next frame agrees (or that ends the data).
    std::optional<FrameHeader> first;
    for (; at + 4 <= b.size(); ++at) {
        auto f = readHeader(b, at);
        if (!f || f->length < 4) continue;
        const std::size_t next = at + f->length;
        if (next + 4 > b.size()) {
            // The last frame of the data: taken alone only when it is whole.
            if (next <= b.size()) first = f;
        } else if (auto g = readHeader(b, next); g && sameStream(*f, *g)) {
            first = f;
        }
        if (first) break;
    }
    if (!first) return std::nullopt;

    MP3StreamInfo info;
    info.sampleRate = first->sampleRate;
    info.channels = first->channels;
    info.samplesPerFrame = first->samples;
    auto infoFrame = readInfoFrame(b, at, *first);
    info.hasInfoFrame = infoFrame.has_value();

    std::int64_t counted = 0;
    std::size_t p = infoFrame ? at + first->length : at;
    while (p + 4 <= b.size()) {
        auto f = readHeader(b, p);
        if (!f || !sameStream(*first, *f) || f->length < 4 || f->length > b.size() - p) break;
        ++counted;
        p += f->length;
    }
    const bool useTagCount = infoFrame && infoFrame->frames > 0;
    info.audioFrames = useTagCount ? infoFrame->frames : counted;
    info.samples = info.audioFrames * info.samplesPerFrame;
    if (useTagCount) {
        const std::int64_t trim = std::int64_t(infoFrame->delay) + infoFrame->padding;
        if (trim < info.samples) info.samples -= trim;
    }
    return info;
}

}  // namespace pf
