/*
 * Counts a call's time one second per tick and starts the timer that drives it; the handler given
 * to start must call tick itself.
 */
#include "calls/CallClock.h"

#include "platform/foundation/Format.h"

namespace qv {

// Carries run before formatting, so 59:59 becomes 01:00:00, and 23:59:59 becomes 00:00, back in
// the short form.
std::string CallClock::tick() {
    ssInt += 1;
    if (ssInt >= 60) {
        ssInt -= 60;
        mmInt += 1;
        if (mmInt >= 60) {
            mmInt -= 60;
            hhInt += 1;
            if (hhInt >= 24) hhInt = 0;
        }
    }
    if (hhInt >= 1) return pf::format("%02d:%02d:%02d", hhInt, mmInt, ssInt);
    return pf::format("%02d:%02d", mmInt, ssInt);
}

void CallClock::start(std::shared_ptr<pf::NSTimer>& timer, std::function<void()> onTick) {
    // A timer that was invalidated does not count as running and is replaced.
    if (timer && timer->isValid()) return;
    timer = pf::NSTimer::timerWithTimeInterval(1.0, true, [onTick = std::move(onTick)](pf::NSTimer&) { onTick(); });
    pf::RunLoop::current().addTimer(timer, pf::NSDefaultRunLoopMode);
    timer->fire();
}

}  // namespace qv
