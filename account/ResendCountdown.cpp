#include "account/ResendCountdown.h"

#include "platform/foundation/Format.h"

namespace qv {

std::shared_ptr<pf::DispatchSource> ResendCountdown::start(Tick tick, End end) {
    auto timer = pf::DispatchSource::timer(pf::DispatchQueue::global());
    timer->setTimer(0, 1.0, 0);
    std::weak_ptr<pf::DispatchSource> weak = timer;
    // The source runs a copy of its handler at each tick: the counter lives
    // outside it, touched by one tick at a time.
    auto counter = std::make_shared<int>(kSeconds);
    timer->setEventHandler([weak, counter, tick = std::move(tick), end = std::move(end)] {
        int& timeout = *counter;
        if (timeout <= 0) {
            if (auto t = weak.lock()) t->cancel();
            pf::dispatchAsyncMain(end);
            return;
        }
        int seconds = timeout % 60;
        if (seconds == 0) seconds = 60;
        pf::dispatchAsyncMain([tick, text = pf::format("%.2d", seconds)] { tick(text); });
        --timeout;
    });
    timer->resume();
    return timer;
}

}  // namespace qv
