// 16-bit PCM WAV files: the microphone's recorded sources, and what a
// decoder writes when the application's MP3s are checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

struct WAVFile {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved

    std::size_t frameCount() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }

    // Reads a RIFF/WAVE file of 16-bit integer PCM (plain or extensible
    // format); nullopt for anything else or a damaged file. A data chunk
    // that claims more than the file holds is cut to what is there.
    static std::optional<WAVFile> parse(std::string_view bytes);
    // The file's bytes (canonical 44-byte header).
    std::string serialize() const;
};

}  // namespace pf
