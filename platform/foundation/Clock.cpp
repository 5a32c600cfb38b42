#include "platform/foundation/Clock.h"

#include <atomic>
#include <chrono>

namespace pf {

namespace {
std::atomic<bool> g_virtual{false};
std::atomic<double> g_virtualNow{0};
}  // namespace

TimeInterval clockNow() {
    if (g_virtual.load(std::memory_order_acquire)) return g_virtualNow.load(std::memory_order_acquire);
    auto d = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(d).count();
}

bool clockIsVirtual() { return g_virtual.load(); }

void useVirtualClock(TimeInterval start) {
    g_virtualNow.store(start);
    g_virtual.store(true, std::memory_order_release);
}

void useRealClock() { g_virtual.store(false, std::memory_order_release); }

void setVirtualNow(TimeInterval t) { g_virtualNow.store(t, std::memory_order_release); }

}  // namespace pf
