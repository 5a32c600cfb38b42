#include "platform/foundation/NSNotificationCenter.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/foundation/SharedState.h"

namespace pf {

namespace {
struct Observation {
    const void* observer;
    std::string name;  // empty: every name
    Value object;      // nil: any object
    NSNotificationCenter::Handler handler;
    // Cleared on removal, so that a post already under way skips it.
    std::atomic<bool> active{true};

    bool matches(const std::string& n, const Value& o) const {
        return (name.empty() || name == n) && (object.isNil() || object == o);
    }
};
}  // namespace

struct NSNotificationCenter::Impl {
    std::mutex mutex;
    std::vector<std::shared_ptr<Observation>> observations;

    template <class Pred>
    void removeIf(Pred pred) {
        std::lock_guard lock(mutex);
        std::erase_if(observations, [&](const auto& o) {
            if (!pred(*o)) return false;
            o->active = false;
            return true;
        });
    }
};

NSNotificationCenter::NSNotificationCenter() : impl_(new Impl) {}

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    // Never destroyed: observers may be removed while the process exits.
    static NSNotificationCenter* c = [] {
        auto* made = new NSNotificationCenter();
        SharedState::registerReset([made] { made->reset(); });
        return made;
    }();
    return *c;
}

void NSNotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler,
                                       const Value& object) {
    if (!handler) return;
    auto o = std::make_shared<Observation>();
    o->observer = observer;
    o->name = name;
    o->object = object;
    o->handler = std::move(handler);
    std::lock_guard lock(impl_->mutex);
    impl_->observations.push_back(std::move(o));
}

void NSNotificationCenter::removeObserver(const void* observer) {
    impl_->removeIf([&](const Observation& o) { return o.observer == observer; });
}

void NSNotificationCenter::removeObserver(const void* observer, const std::string& name) {
    impl_->removeIf([&](const Observation& o) { return o.observer == observer && (name.empty() || o.name == name); });
}

void NSNotificationCenter::postNotificationName(const std::string& name, const Value& object, const Value& userInfo) {
    // The observers registered when the post starts, called without the lock
    // held, so that a handler may post, add or remove observers itself.
    std::vector<std::shared_ptr<Observation>> targets;
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& o : impl_->observations)
            if (o->matches(name, object)) targets.push_back(o);
    }
    NSNotification note{name, object, userInfo};
    for (const auto& o : targets)
        if (o->active) o->handler(note);
}

void NSNotificationCenter::reset() {
    impl_->removeIf([](const Observation&) { return true; });
}

}  // namespace pf
