/*
 * Writes prefixed lines to standard error under one lock shared by all callers.
 */
#include "platform/foundation/Log.h"

#include <cstdio>
#include <mutex>

namespace pf {

void logLine(std::string_view line) {
    static std::mutex m;
    std::lock_guard lock(m);
    std::fprintf(stderr, "qelvora: %.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace pf
