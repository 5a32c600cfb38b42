/*
 * Keeps one object per class name in a map guarded by a lock, creating each on first request.
 */
#include "core/SharedInstance.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/foundation/SharedState.h"

namespace qv {

namespace {

// Recursive: a class made here may ask for another shared instance.
std::recursive_mutex& mutex() {
    static std::recursive_mutex m;
    return m;
}

std::map<std::string, std::shared_ptr<pf::NSObject>, std::less<>>& instances() {
    // The map is allocated once and not deleted, so the reset callback's pointer to it stays
    // valid.
    static auto* m = [] {
        auto* made = new std::map<std::string, std::shared_ptr<pf::NSObject>, std::less<>>;
        pf::SharedState::registerReset([made] {
            std::lock_guard lock(mutex());
            made->clear();
        });
        return made;
    }();
    return *m;
}

}  // namespace

std::shared_ptr<pf::NSObject> sharedInstanceNamed(std::string_view className) {
    std::lock_guard lock(mutex());
    auto& all = instances();
    if (auto it = all.find(className); it != all.end()) return it->second;
    auto made = pf::ClassRegistry::create(className);
    // A failed creation is not remembered, so a class registered later can still be found.
    if (made) all.emplace(std::string(className), made);
    return made;
}

}  // namespace qv
