#include "platform/media/WAVFile.h"

#include <algorithm>
#include <cstring>

namespace pf {

namespace {

std::uint32_t le32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t le16(std::string_view b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, std::uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

}  // namespace

std::optional<WAVFile> WAVFile::parse(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
    WAVFile wav;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        std::uint64_t size = le32(b, at + 4);
        std::size_t body = at + 8;
        std::uint64_t available = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || size > available) return std::nullopt;
            std::uint16_t tag = le16(b, body);
            wav.channels = le16(b, body + 2);
            wav.sampleRate = int(le32(b, body + 4));
            std::uint16_t bits = le16(b, body + 14);
            bool pcm = tag == 1 || (tag == 0xFFFE && size >= 26 && le16(b, body + 24) == 1);
            if (!pcm || bits != 16 || wav.channels < 1 || wav.channels > 8 || wav.sampleRate < 1) return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return std::nullopt;
            std::uint64_t n = std::min(size, available) / (2u * std::uint64_t(wav.channels)) * wav.channels;
            wav.samples.resize(n);
            for (std::size_t i = 0; i < n; ++i) wav.samples[i] = std::int16_t(le16(b, body + 2 * i));
            return wav;
        }
        if (size > available) break;
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

std::string WAVFile::serialize() const {
    std::string s = "RIFF";
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, std::uint16_t(channels));
    put32(s, std::uint32_t(sampleRate));
    put32(s, std::uint32_t(sampleRate * channels * 2));
    put16(s, std::uint16_t(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (auto v : samples) put16(s, std::uint16_t(v));
    return s;
}

}  // namespace pf
