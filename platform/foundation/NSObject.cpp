/*
 * Gives objects default naming, key-value storage and selector answers for subclasses to override,
 * and keeps a process-wide table of factories by class name. Registration fills the table and
 * create() reads it, each under one mutex. A real class overwrites an existing entry, while a
 * placeholder yields to a real one.
 */
#include "platform/foundation/NSObject.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace pf {

std::string NSObject::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, ": %p>", static_cast<const void*>(this));
    // The name is joined outside the buffer, so a long one is not cut.
    return std::string("<") + className() + buf;
}

void NSObject::setValueForKey(const Value& value, const std::string& key) { extraValues_.set(key, value); }

Value NSObject::valueForKey(const std::string& key) const {
    if (const Value* v = extraValues_.find(key)) return *v;
    return {};
}

bool NSObject::respondsToSelector(std::string_view) const { return false; }

Value NSObject::performSelector(std::string_view, const std::vector<Value>&) { return {}; }

namespace {
struct Entry {
    ClassRegistry::Factory factory;
    bool placeholder = false;
};
// Built on first use, so registrations made from static initialisers work in any order.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, Entry, std::less<>>& registry() {
    static std::map<std::string, Entry, std::less<>> r;
    return r;
}
}  // namespace

void ClassRegistry::registerClass(const std::string& name, Factory factory) {
    std::lock_guard lock(registryMutex());
    registry()[name] = Entry{std::move(factory), false};
}

void ClassRegistry::registerPlaceholder(const std::string& name, Factory factory) {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(name);
    if (it != registry().end() && !it->second.placeholder) return;
    registry()[name] = Entry{std::move(factory), true};
}

bool ClassRegistry::hasClass(std::string_view name) {
    std::lock_guard lock(registryMutex());
    return registry().find(name) != registry().end();
}

bool ClassRegistry::isPlaceholder(std::string_view name) {
    std::lock_guard lock(registryMutex());
    auto it = registry().find(name);
    return it != registry().end() && it->second.placeholder;
}

ObjectRef ClassRegistry::create(std::string_view name) {
    Factory f;
    {
        std::lock_guard lock(registryMutex());
        auto it = registry().find(name);
        if (it == registry().end()) return nullptr;
        f = it->second.factory;
    }
    // Called after the lock is released: the mutex is not recursive, and a factory may itself use
    // the registry.
    return f();
}

}  // namespace pf
