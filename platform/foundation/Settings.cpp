/*
 * Answers lookups of whole dotted keys from three layers, the first that has the key winning:
 * overrides from set(), the environment, and the merged files that reload() prepares. The typed
 * getters go through value() and then convert what it found. One mutex guards both dictionaries
 * and the generation count, which goes up with each change so that readers can tell when to look
 * again.
 */
#include "platform/foundation/Settings.h"

#include <cstdlib>
#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedState.h"

namespace pf {

namespace {
Value readJSONFile(const std::string& path) {
    auto text = readFile(path);
    // A file that gives no text yields nil without a log line. dictValue() of nil is an empty
    // dict, so reload() then merges nothing from it.
    if (!text) return {};
    std::string err;
    Value v = parseJSON(*text, &err);
    if (!v.isDict()) logLine("settings: ignoring " + path + " (" + (err.empty() ? "not an object" : err) + ")");
    return v;
}

std::string envName(std::string_view key) {
    std::string out = "QELVORA_";
    for (char c : key)
        out += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

Settings::Settings() : mutex_(new std::mutex) { reload(); }

Settings& Settings::shared() {
    static Settings* s = [] {
        auto* made = new Settings();
        SharedState::registerReset([made] { made->reload(); });
        return made;
    }();
    return *s;
}

void Settings::reload() {
    Dict merged;
    // Both files are read before the lock is taken, so lookups do not wait for the disk.
    Value defaults = readJSONFile(resourcePath("settings.json"));
    for (const auto& [k, v] : defaults.dictValue()) merged.set(k, v);
    std::string user;
    if (const char* env = std::getenv("QELVORA_SETTINGS")) user = env;
    else user = Home::preferences() + "/settings.json";
    Value mine = readJSONFile(user);
    for (const auto& [k, v] : mine.dictValue()) merged.set(k, v);
    std::lock_guard lock(*mutex_);
    files_ = std::move(merged);
    overrides_ = Dict{};
    ++generation_;
}

std::uint64_t Settings::generation() const {
    std::lock_guard lock(*mutex_);
    return generation_;
}

Value Settings::value(std::string_view key) const {
    std::lock_guard lock(*mutex_);
    if (const Value* v = overrides_.find(key)) return *v;
    // Looked up at each call. A variable set to an empty text still counts and hides the file's
    // value.
    if (const char* env = std::getenv(envName(key).c_str())) return Value(std::string(env));
    if (const Value* v = files_.find(key)) return *v;
    return {};
}

std::string Settings::string(std::string_view key, std::string_view fallback) const {
    Value v = value(key);
    return v.isNil() ? std::string(fallback) : v.stringValue();
}

std::int64_t Settings::integer(std::string_view key, std::int64_t fallback) const {
    // The fallback covers only a missing key: a text such as "abc" gives 0.
    Value v = value(key);
    return v.isNil() ? fallback : v.integerValue();
}

bool Settings::boolean(std::string_view key, bool fallback) const {
    Value v = value(key);
    return v.isNil() ? fallback : v.boolValue();
}

void Settings::set(const std::string& key, Value v) {
    std::lock_guard lock(*mutex_);
    // For a nil value Dict::set() removes the key, which uncovers the layers below.
    overrides_.set(key, std::move(v));
    ++generation_;
}

}  // namespace pf
