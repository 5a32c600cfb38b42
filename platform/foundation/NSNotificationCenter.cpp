#include "platform/foundation/NSNotificationCenter.h"

#include <mutex>
#include <vector>

namespace pf {

namespace {
struct Observer {
    const void* owner;
    std::string name;
    Value object;
    std::shared_ptr<NSNotificationCenter::Handler> handler;
};
}  // namespace

struct NSNotificationCenter::Impl {
    std::mutex mutex;
    std::vector<Observer> observers;
};

NSNotificationCenter::NSNotificationCenter() : impl_(new Impl) {}

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    static NSNotificationCenter* center = new NSNotificationCenter;
    return *center;
}

void NSNotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler,
                                       const Value& object) {
    std::lock_guard lock(impl_->mutex);
    impl_->observers.push_back({observer, name, object, std::make_shared<Handler>(std::move(handler))});
}

void NSNotificationCenter::removeObserver(const void* observer) {
    std::lock_guard lock(impl_->mutex);
    std::erase_if(impl_->observers, [&](const Observer& o) { return o.owner == observer; });
}

void NSNotificationCenter::removeObserver(const void* observer, const std::string& name) {
    std::lock_guard lock(impl_->mutex);
    std::erase_if(impl_->observers, [&](const Observer& o) { return o.owner == observer && o.name == name; });
}

void NSNotificationCenter::postNotificationName(const std::string& name, const Value& object, const Value& userInfo) {
    // Handlers run outside the lock: they may add or remove observers.
    std::vector<std::shared_ptr<Handler>> handlers;
    {
        std::lock_guard lock(impl_->mutex);
        for (const Observer& o : impl_->observers) {
            if (!o.name.empty() && o.name != name) continue;
            if (!o.object.isNil() && !(o.object == object)) continue;
            handlers.push_back(o.handler);
        }
    }
    NSNotification note{name, object, userInfo};
    for (auto& h : handlers) (*h)(note);
}

void NSNotificationCenter::reset() {
    std::lock_guard lock(impl_->mutex);
    impl_->observers.clear();
}

}  // namespace pf
