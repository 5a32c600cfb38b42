// The header of a Core Audio Format file of linear PCM, as the recorder
// writes it: the file header, the audio description, a free chunk that pads
// the header, and the head of the data chunk, so that the audio itself
// starts at byte 4096 (where readers of raw recordings expect it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

inline constexpr std::uint32_t kAudioFormatLinearPCM = 0x6C70636D;  // 'lpcm'

struct CAFAudioDescription {
    double sampleRate = 0;
    std::uint32_t formatID = kAudioFormatLinearPCM;
    std::uint32_t formatFlags = 0;  // 1: floating point, 2: little-endian
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 1;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;
};

class CAFFile {
public:
    static constexpr std::size_t kAudioDataOffset = 4096;
    static constexpr std::uint32_t kFlagIsFloat = 1;
    static constexpr std::uint32_t kFlagIsLittleEndian = 2;

    // The kAudioDataOffset bytes before the audio. audioBytes < 0 writes
    // the "size unknown" mark of a recording still in progress.
    static std::string header(const CAFAudioDescription& desc, std::int64_t audioBytes);
    // Where the size field of the data chunk lies (patched when a recording
    // ends) and its value for a given amount of audio.
    static constexpr std::size_t kDataSizeOffset = kAudioDataOffset - 12;
    static std::string dataSizeField(std::int64_t audioBytes);

    struct Info {
        CAFAudioDescription desc;
        std::size_t audioOffset = 0;
        std::int64_t audioBytes = -1;  // -1: to the end of the file
    };
    // Reads the chunks before the audio; nullopt when it is not a CAF file.
    static std::optional<Info> parse(std::string_view bytes);
};

}  // namespace pf
