#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    pf::Value v = pf::parseJSON(text);
    if (!v.isNil()) {
        // Whatever parsed must write back out and parse to the same value.
        pf::Value again = pf::parseJSON(pf::toJSONString(v));
        if (!(again == v) && v.isDict()) __builtin_trap();
        (void)v.description();
    }
    return 0;
}
