// Settings: every server address, key, token, identifier and cipher
// parameter. Read from the defaults in resources/settings.json, then the
// user's settings file (QELVORA_SETTINGS, or Library/Preferences/settings.json
// under the home folder), then the environment (QELVORA_ + the key in upper
// case with dots as underscores: server.product -> QELVORA_SERVER_PRODUCT).
// Values set in code (tests) win over all of them.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace pf {

class Settings {
public:
    static Settings& shared();

    Value value(std::string_view key) const;
    std::string string(std::string_view key, std::string_view fallback = {}) const;
    std::int64_t integer(std::string_view key, std::int64_t fallback = 0) const;
    bool boolean(std::string_view key, bool fallback = false) const;

    void set(const std::string& key, Value v);
    // Reloads the files and the environment; keeps nothing set in code.
    void reload();
    // Counts set() and reload() calls: what was read under an unchanged
    // count still stands (the environment is read once a process).
    std::uint64_t generation() const;

private:
    Settings();
    mutable std::mutex* mutex_;
    Dict files_;
    Dict overrides_;
    std::uint64_t generation_ = 0;
};

}  // namespace pf
