// The one clock of the application. The application runs on the real clock;
// tests switch to a virtual clock that only moves when the main run loop is
// told to advance it, so that a 60-second countdown takes microseconds.
#pragma once

#include "platform/foundation/Value.h"

namespace pf {

using TimeInterval = double;  // seconds

// Wall time now, seconds since 1970, from the current clock. Safe from any
// thread.
TimeInterval clockNow();
inline Date dateNow() { return Date{clockNow()}; }
bool clockIsVirtual();

// Switches to a virtual clock that starts at the given time (by default
// 2026-01-05 09:00:00 UTC, a Monday) and stands still until advanced.
void useVirtualClock(TimeInterval start = 1767603600.0);
void useRealClock();
// Moves the virtual clock; only the run loop calls this (RunLoop::advance).
void setVirtualNow(TimeInterval t);

// The phone's far-away dates, used as timer fire dates to fire now or pause.
inline constexpr Date distantPast() { return Date{-62135596800.0}; }
inline constexpr Date distantFuture() { return Date{64092211200.0}; }

}  // namespace pf
