// The call clock both call screens show: hours, minutes and seconds that
// carry at 60, 60 and 24 (the hours return to 0), written "%02d:%02d" or,
// from the first hour on, "%02d:%02d:%02d". It only counts and shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"

namespace qv {

struct CallClock {
    std::int32_t hhInt = 0, mmInt = 0, ssInt = 0;

    // One tick; answers the text to show.
    std::string tick();

    // Unless `timer` runs already: a repeating 1.0 s timer calling onTick,
    // added to the current run loop and fired once at once.
    static void start(std::shared_ptr<pf::NSTimer>& timer, std::function<void()> onTick);
};

}  // namespace qv
