// The simulator's HTTP request reader over any bytes a client may send: it
// never crashes, and a request it takes stays within what it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/sim/SimHTTPServer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kMaxBody = 64 * 1024;
    auto parsed = pf::SimHTTPServer::parseRequest(bytes, kMaxBody);
    if (parsed.complete) {
        const auto& r = parsed.request;
        if (parsed.consumed > size || r.body.size() > kMaxBody || r.path.empty() || r.path[0] != '/' ||
            r.headerCount("host") > 1)
            std::abort();
    } else if (parsed.consumed != 0) {
        std::abort();
    }
    return 0;
}
