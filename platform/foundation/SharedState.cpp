#include "platform/foundation/SharedState.h"

#include <mutex>
#include <utility>
#include <vector>

namespace pf {

namespace {
std::mutex& mutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<std::function<void()>>& entries() {
    static auto* e = new std::vector<std::function<void()>>;
    return *e;
}
}  // namespace

void SharedState::registerReset(std::function<void()> reset) {
    std::lock_guard lock(mutex());
    entries().push_back(std::move(reset));
}

void SharedState::resetAll() {
    std::vector<std::function<void()>> all;
    {
        std::lock_guard lock(mutex());
        all = entries();
    }
    // Without the lock: a reset may make (and so register) another object.
    for (auto it = all.rbegin(); it != all.rend(); ++it) (*it)();
}

}  // namespace pf
