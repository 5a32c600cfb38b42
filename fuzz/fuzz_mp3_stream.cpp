// The reader of MP3 streams (voice messages come from the server) over
// arbitrary bytes: it never reads outside them and never answers a
// negative length.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/media/MP3Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto info = pf::MP3StreamInfo::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (info && (info->samples < 0 || info->sampleRate <= 0 || info->duration() < 0)) __builtin_trap();
    return 0;
}
