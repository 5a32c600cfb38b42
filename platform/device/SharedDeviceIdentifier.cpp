#include "platform/device/SharedDeviceIdentifier.h"

#include <mutex>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace pf {

namespace {

bool isIdentifier(const std::string& s) {
    if (s.size() != 40) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string SharedDeviceIdentifier::value() {
    std::string configured = Settings::shared().string("device.identifier");
    if (!configured.empty()) return configured;

    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const std::string path = joinPath(Home::preferences(), "device-identifier");
    if (auto stored = readFile(path)) {
        std::string id = trimWhitespaceAndNewlines(*stored);
        if (isIdentifier(id)) return id;
    }
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (std::uint8_t b : randomBytes(20)) {
        id += hex[b >> 4];
        id += hex[b & 15];
    }
    writeFileAtomically(path, id + "\n", 0600);
    return id;
}

}  // namespace pf
