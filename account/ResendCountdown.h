// The 60-second countdown of the code-resend buttons of registration and
// password reset: a timer source on the global queue, first tick at once,
// then one a second. Each tick hands the seconds left ("60" ... "01", as
// "%.2d" writes them) to the main queue; the tick after "01" cancels the
// source and hands over the end. The counter belongs to the source's
// handler alone.
//
// The source runs to its end even when its screen has gone; the screens
// give it handlers that hold the screen weakly, so a late tick touches
// nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/DispatchSource.h"

namespace qv {

class ResendCountdown {
public:
    using Tick = std::function<void(const std::string& seconds)>;
    using End = std::function<void()>;

    static constexpr int kSeconds = 60;

    // Starts a countdown; tick and end run on the main queue.
    static std::shared_ptr<pf::DispatchSource> start(Tick tick, End end);
};

}  // namespace qv
