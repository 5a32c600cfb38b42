// The user-defaults store: the signed-in user, the chosen hospital and
// patient card, screen settings. Persisted as one JSON file under
// Library/Preferences, written atomically before each change returns; a
// damaged file is set aside, never silently replaced. Safe to read and write
// from any thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf {

class NSUserDefaults {
public:
    static NSUserDefaults& standardUserDefaults();

    Value objectForKey(std::string_view key) const;
    // Setting nil removes the key.
    void setObject(const Value& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Several changes made as one: readers on other threads and the file on
    // disk see all of them or none, and a process killed at any moment
    // leaves the values before or after the batch, never a mix. A nil value
    // removes its key. A value holding an object refuses the whole batch.
    // Answers whether the batch reached the disk.
    using Batch = std::vector<std::pair<std::string, Value>>;
    bool setValuesInBatch(const Batch& changes);

    // Typed getters with the phone's defaults for a missing key.
    std::string stringForKey(std::string_view key) const;  // "" when missing or not text/number
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    Value dictionaryForKey(std::string_view key) const;  // nil unless a dictionary
    Value arrayForKey(std::string_view key) const;       // nil unless an array
    void setInteger(std::int64_t v, const std::string& key) { setObject(Value(v), key); }
    void setBool(bool v, const std::string& key) { setObject(Value(v), key); }
    void setDouble(double v, const std::string& key) { setObject(Value(v), key); }

    // Writes pending changes to disk now; answers whether the write succeeded.
    bool synchronize();
    Dict dictionaryRepresentation() const;

    // Reads the store again from the current home folder, as a new launch
    // would (tests switch homes between cases).
    void reload();
    // Path of the backing file.
    std::string path() const;

private:
    NSUserDefaults();
    struct Impl;
    Impl* impl_;
};

}  // namespace pf
