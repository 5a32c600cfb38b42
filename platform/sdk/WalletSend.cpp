/*
 * Keeps one process-wide watcher behind a mutex; watch replaces it and tell passes it each step of
 * a payment.
 */
#include "platform/sdk/WalletSend.h"

#include <mutex>

#include "platform/foundation/SharedState.h"

namespace pf {

namespace {
struct Watch {
    std::mutex mutex;
    WalletSend::Watcher watcher;
};

Watch& watch() {
    static Watch* made = [] {
        auto* w = new Watch;
        SharedState::registerReset([w] {
            std::lock_guard lock(w->mutex);
            w->watcher = nullptr;
        });
        return w;
    }();
    return *made;
}
}  // namespace

void WalletSend::watch(Watcher watcher) {
    std::lock_guard lock(pf::watch().mutex);
    pf::watch().watcher = std::move(watcher);
}

void WalletSend::tell(Step step, const Value& query) {
    // The copy is called after the lock is released, so a watcher that itself calls watch does not
    // deadlock.
    Watcher watcher;
    {
        std::lock_guard lock(pf::watch().mutex);
        watcher = pf::watch().watcher;
    }
    if (watcher) watcher(step, query);
}

}  // namespace pf
