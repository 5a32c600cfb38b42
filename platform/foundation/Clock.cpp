#include "platform/foundation/Clock.h"

#include <atomic>
#include <chrono>

namespace pf {

namespace {
// Where the real steady clock's seconds start: far enough from zero that a
// time left at zero is long past.
constexpr TimeInterval kSteadyOrigin = 1e6;

std::atomic<bool> g_virtual{false};
std::atomic<double> g_virtualNow{0};
std::atomic<double> g_virtualWall{0};
}  // namespace

TimeInterval clockNow() {
    if (g_virtual.load(std::memory_order_acquire)) return g_virtualNow.load(std::memory_order_acquire);
    auto d = std::chrono::steady_clock::now().time_since_epoch();
    return kSteadyOrigin + std::chrono::duration<double>(d).count();
}

TimeInterval wallClockNow() {
    if (g_virtual.load(std::memory_order_acquire)) return g_virtualWall.load(std::memory_order_acquire);
    auto d = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(d).count();
}

bool clockIsVirtual() { return g_virtual.load(); }

void useVirtualClock(TimeInterval start) {
    g_virtualWall.store(start);
    // The virtual steady clock starts with the same seconds, so that the
    // sums of a test's waits round as they always did.
    if (!g_virtual.load()) g_virtualNow.store(start);
    g_virtual.store(true, std::memory_order_release);
}

void useRealClock() { g_virtual.store(false, std::memory_order_release); }

void setVirtualNow(TimeInterval t) {
    const double moved = t - g_virtualNow.load();
    g_virtualWall.store(g_virtualWall.load() + moved, std::memory_order_release);
    g_virtualNow.store(t, std::memory_order_release);
}

void stepVirtualWallClock(TimeInterval seconds) {
    g_virtualWall.store(g_virtualWall.load() + seconds, std::memory_order_release);
}

}  // namespace pf
