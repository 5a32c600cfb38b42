// The clocks of the application. Two, as on the phone:
//   - the steady clock (clockNow), which measures time passing: timers,
//     animations, rests, time-outs, waits and countdowns. It never steps;
//     its seconds count from an origin of their own and are no date.
//   - the wall clock (wallClockNow, dateNow), for dates shown or sent. A
//     person or a time sync may set it back or forward at any moment, so
//     nothing that measures a wait reads it.
// The application runs on the real clocks; tests switch to virtual ones that
// only move when the main run loop is told to advance them, so that a
// 60-second countdown takes microseconds, and may set the virtual wall clock
// back or forward on its own.
#pragma once

#include "platform/foundation/Value.h"

namespace pf {

using TimeInterval = double;  // seconds

// Seconds on the steady clock, from an origin far enough back that zero is
// long past. Safe from any thread.
TimeInterval clockNow();
// Wall time now, seconds since 1970. Safe from any thread.
TimeInterval wallClockNow();
inline Date dateNow() { return Date{wallClockNow()}; }
bool clockIsVirtual();

// Switches to virtual clocks: both at the given time (by default 2026-01-05
// 09:00:00 UTC, a Monday), standing still until advanced. Called again while
// virtual, it sets only the wall clock.
void useVirtualClock(TimeInterval start = 1767603600.0);
void useRealClock();
// Moves the virtual steady clock to `t`, and the wall clock as far; only the
// run loop calls this (RunLoop::advance).
void setVirtualNow(TimeInterval t);
// Sets the virtual wall clock back (negative) or forward, as a person or a
// time sync does; the steady clock stays.
void stepVirtualWallClock(TimeInterval seconds);

// The phone's far-away dates, used as timer fire dates to fire now or pause.
inline constexpr Date distantPast() { return Date{-62135596800.0}; }
inline constexpr Date distantFuture() { return Date{64092211200.0}; }

}  // namespace pf
