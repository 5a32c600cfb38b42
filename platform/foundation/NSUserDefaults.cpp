#include "platform/foundation/NSUserDefaults.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedState.h"
#include "platform/foundation/Text.h"

namespace pf {

// The file keeps every kind of value. JSON has no dates, bytes, nil elements
// or non-finite numbers, so those are written as a one-entry object with a
// tag ({"$date": 1767603600.5}, {"$data": "<Base64>"}); a text that is not
// UTF-8 is kept as {"$text": "<Base64>"}; a dictionary of the application's
// own that happens to look like a tag is wrapped in {"$dict": {...}}.
namespace {
constexpr const char* kDate = "$date";
constexpr const char* kData = "$data";
constexpr const char* kNil = "$nil";
constexpr const char* kDouble = "$double";
constexpr const char* kText = "$text";
constexpr const char* kDict = "$dict";

Value tagged(const char* tag, Value v) { return Value(Dict{{tag, std::move(v)}}); }

bool holdsObject(const Value& v) {
    if (v.isObject()) return true;
    for (const auto& e : v.arrayValue())
        if (holdsObject(e)) return true;
    for (const auto& [k, e] : v.dictValue())
        if (holdsObject(e)) return true;
    return false;
}

Value encode(const Value& v) {
    switch (v.type()) {
        case Value::Type::Nil:
            return tagged(kNil, Value(true));
        case Value::Type::Double: {
            double d = v.doubleValue();
            if (std::isfinite(d)) return v;
            return tagged(kDouble, Value(std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf"));
        }
        case Value::Type::String:
            if (isValidUtf8(v.str())) return v;
            return tagged(kText, Value(base64Encode(v.str())));
        case Value::Type::Bytes:
            return tagged(kData, Value(base64Encode(v.bytesValue())));
        case Value::Type::Date:
            return tagged(kDate, Value(v.dateValue().seconds));
        case Value::Type::Array: {
            Array out;
            out.reserve(v.count());
            for (const auto& e : v.arrayValue()) out.push_back(encode(e));
            return Value(std::move(out));
        }
        case Value::Type::Dict: {
            Dict out;
            for (const auto& [k, e] : v.dictValue()) out.set(k, encode(e));
            const Dict& d = v.dictValue();
            if (d.size() == 1 && hasPrefix(d.begin()->first, "$")) return tagged(kDict, Value(std::move(out)));
            return Value(std::move(out));
        }
        default:
            return v;  // null, booleans, integers; objects are refused before
    }
}

Value decode(const Value& v);

Value decodeDict(const Dict& d) {
    Dict out;
    for (const auto& [k, e] : d) out.set(k, decode(e));
    return Value(std::move(out));
}

Value decode(const Value& v) {
    if (v.isArray()) {
        Array out;
        out.reserve(v.count());
        for (const auto& e : v.arrayValue()) out.push_back(decode(e));
        return Value(std::move(out));
    }
    if (!v.isDict()) return v;
    const Dict& d = v.dictValue();
    if (d.size() == 1) {
        const auto& [tag, x] = *d.begin();
        if (tag == kDate && x.isNumber()) return Value(Date{x.doubleValue()});
        if (tag == kData && x.isString()) {
            if (auto b = base64Decode(x.str())) return Value(std::move(*b));
        }
        if (tag == kText && x.isString()) {
            if (auto b = base64Decode(x.str())) return Value(std::string(b->begin(), b->end()));
        }
        if (tag == kNil) return {};
        if (tag == kDouble && x.isString()) {
            if (x.str() == "nan") return Value(std::nan(""));
            return Value(x.str() == "-inf" ? -INFINITY : INFINITY);
        }
        if (tag == kDict && x.isDict()) return decodeDict(x.dictValue());
    }
    return decodeDict(d);
}

constexpr const char* kFileName = "preferences.json";
}  // namespace

struct NSUserDefaults::Impl {
    // Guards the values and the bookkeeping below; held only briefly, never
    // across a disk write.
    mutable std::mutex mutex;
    Dict values;
    std::string path;
    std::uint64_t generation = 0;  // bumped by every change
    // False when the file on disk could be neither read nor set aside:
    // writing would replace what the user saved.
    bool writable = true;

    // One write at a time; a write always takes the newest values, so
    // changes made while another write runs are coalesced into the next.
    std::mutex writeMutex;
    std::uint64_t written = 0;  // generation last written successfully
    bool lastWriteOk = true;
    // The file's text as it is on disk (read at load or last written):
    // a change that leaves the same text needs no write. Empty: unknown.
    std::string onDisk;

    bool persist() {
        std::lock_guard w(writeMutex);
        Dict snapshot;
        std::uint64_t gen;
        std::string target;
        {
            std::lock_guard lock(mutex);
            if (written == generation && lastWriteOk) return true;
            if (!writable) return false;
            snapshot = values;
            gen = generation;
            target = path;
        }
        std::string text = toJSONString(encode(Value(std::move(snapshot))), true);
        if (!onDisk.empty() && text == onDisk) {
            written = gen;
            lastWriteOk = true;
            return true;
        }
        lastWriteOk = writeFileAtomically(target, text, 0600);
        if (lastWriteOk) {
            written = gen;
            onDisk = std::move(text);
        } else {
            onDisk.clear();  // what the file holds now is not known
            logLine("user defaults: could not write " + target);
        }
        return lastWriteOk;
    }

    bool change(const std::function<void(Dict&)>& f) {
        {
            std::lock_guard lock(mutex);
            f(values);
            ++generation;
        }
        return persist();
    }
};

NSUserDefaults::NSUserDefaults() : impl_(new Impl) { reload(); }

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    // Never destroyed: threads may still read it while the process exits.
    static NSUserDefaults* d = [] {
        auto* made = new NSUserDefaults();
        SharedState::registerReset([made] { made->reload(); });
        return made;
    }();
    return *d;
}

void NSUserDefaults::reload() {
    std::lock_guard w(impl_->writeMutex);
    std::string dir = Home::preferences();
    std::string file = joinPath(dir, kFileName);
    // Temporary files of writes that a crash cut short.
    std::string leftOver = kFileName;
    leftOver += ".tmp-";
    for (const auto& name : contentsOfDirectory(dir))
        if (hasPrefix(name, leftOver)) removeItem(joinPath(dir, name));

    Dict values;
    bool writable = true;
    std::string onDisk;
    if (fileExists(file)) {
        auto text = readFile(file);
        std::string error;
        Value parsed = text ? parseJSON(*text, &error) : Value();
        if (!text) {
            logLine("user defaults: cannot read " + file + "; changes will not be saved");
            writable = false;
        } else if (!parsed.isDict()) {
            std::string aside = moveDamagedFileAside(file);
            if (aside.empty()) {
                logLine("user defaults: " + file + " is damaged and could not be set aside; changes will not be saved");
                writable = false;
            } else {
                logLine("user defaults: " + file + " is damaged (" + (error.empty() ? "not an object" : error) +
                        "); kept as " + aside + ", starting empty");
            }
        } else {
            values = decode(parsed).dictValue();
            onDisk = std::move(*text);
        }
    }

    std::lock_guard lock(impl_->mutex);
    impl_->values = std::move(values);
    impl_->path = file;
    impl_->writable = writable;
    impl_->generation = 0;
    impl_->written = 0;
    impl_->lastWriteOk = true;
    impl_->onDisk = std::move(onDisk);
}

std::string NSUserDefaults::path() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->path;
}

Value NSUserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    const Value* v = impl_->values.find(key);
    return v ? *v : Value();
}

void NSUserDefaults::setObject(const Value& value, const std::string& key) {
    if (value.isNil()) {
        removeObjectForKey(key);
        return;
    }
    if (holdsObject(value)) {
        // Only property-list values can be kept; an object handle means
        // nothing after a restart.
        logLine("user defaults: not storing \"" + key + "\": it holds an object");
        return;
    }
    impl_->change([&](Dict& d) { d.set(key, value); });
}

bool NSUserDefaults::setValuesInBatch(const Batch& changes) {
    for (const auto& [key, value] : changes) {
        if (!holdsObject(value)) continue;
        logLine("user defaults: not storing a batch: \"" + key + "\" holds an object");
        return false;
    }
    return impl_->change([&](Dict& d) {
        for (const auto& [key, value] : changes) {
            if (value.isNil()) d.remove(key);
            else d.set(key, value);
        }
    });
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->values.find(key)) return;
    }
    impl_->change([&](Dict& d) { d.remove(key); });
}

std::string NSUserDefaults::stringForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isString() || v.isNumber() ? v.stringValue() : std::string();
}

std::int64_t NSUserDefaults::integerForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isString() || v.isNumber() ? v.integerValue() : 0;
}

double NSUserDefaults::doubleForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isString() || v.isNumber() ? v.doubleValue() : 0.0;
}

bool NSUserDefaults::boolForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return (v.isString() || v.isNumber()) && v.boolValue();
}

Value NSUserDefaults::dictionaryForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isDict() ? v : Value();
}

Value NSUserDefaults::arrayForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isArray() ? v : Value();
}

bool NSUserDefaults::synchronize() { return impl_->persist(); }

Dict NSUserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->values;
}

}  // namespace pf
