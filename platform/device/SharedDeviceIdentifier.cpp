/*
 * Finds the identifier in a fixed order: the setting, the secure store, the older preferences
 * file, and last a new random one. What comes from the last two is written to the secure store,
 * where later calls find it.
 */
#include "platform/device/SharedDeviceIdentifier.h"

#include <mutex>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace pf {

namespace {

constexpr std::string_view kService = "shared device";
constexpr std::string_view kAccount = "identifier";

bool isIdentifier(const std::string& s) {
    if (s.size() != 40) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string SharedDeviceIdentifier::value() {
    std::string configured = Settings::shared().string("device.identifier");
    // Returned as it is, without the shape check and without being stored.
    if (!configured.empty()) return configured;

    static std::mutex mutex;
    // Held from lookup to storing, so two threads on a first launch cannot each make an
    // identifier.
    std::lock_guard lock(mutex);
    auto& store = SecureStore::shared();
    if (auto kept = store.get(kService, kAccount); kept && isIdentifier(*kept)) return *kept;

    std::string id;
    const std::string legacy = joinPath(Home::preferences(), "device-identifier");
    if (auto stored = readFile(legacy)) id = trimWhitespaceAndNewlines(*stored);
    if (!isIdentifier(id)) {
        static const char* hex = "0123456789abcdef";
        id.clear();
        // Twenty bytes give forty digits, high half first: 0xA7 becomes "a7".
        for (std::uint8_t b : randomBytes(20)) {
            id += hex[b >> 4];
            id += hex[b & 15];
        }
    }
    // The old file goes only after the store has accepted the identifier, so a failed write does
    // not lose it.
    if (store.set(kService, kAccount, id)) removeItem(legacy);
    return id;
}

}  // namespace pf
