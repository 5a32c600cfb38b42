// A timer source on a dispatch queue: made suspended, given a start, an
// interval and a leeway, and an event handler that runs on the queue at each
// tick until the source is cancelled.
//
// Ticks follow the application's clock: they are timers of the main run loop
// that hand the handler to the queue, so the virtual clock drives them in
// tests (RunLoop::advance). The handler of one source never runs twice at
// once; ticks that come while it runs wait their turn, each one calling it.
// A resumed source stays alive until it is cancelled, so a handler may hold
// the source to cancel it; cancelling drops the handler.
#pragma once

#include <memory>

#include "platform/foundation/Dispatch.h"

namespace pf {

class DispatchSource : public std::enable_shared_from_this<DispatchSource> {
public:
    static std::shared_ptr<DispatchSource> timer(std::shared_ptr<DispatchQueue> queue);

    // First tick `start` seconds from now (0: at once), then one every
    // `interval` seconds; an interval of 0 or less ticks once. The leeway is
    // accepted as the phone takes it; ticks come at their exact times.
    void setTimer(TimeInterval start, TimeInterval interval, TimeInterval leeway = 0);
    void setEventHandler(Task handler);
    // Starts the ticks (the first resume; later ones do nothing).
    void resume();
    // No handler starts after this; one that is running finishes.
    void cancel();
    bool isCancelled() const;

    explicit DispatchSource(std::shared_ptr<DispatchQueue> queue);
    ~DispatchSource();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    void arm();
    void tick();
    void runHandlers();
};

}  // namespace pf
