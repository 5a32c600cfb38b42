#include "platform/foundation/DispatchSource.h"

#include <atomic>
#include <mutex>

namespace pf {

struct DispatchSource::Impl {
    std::shared_ptr<DispatchQueue> queue;
    std::atomic<bool> cancelled{false};

    std::mutex mutex;  // guards the members below
    Task handler;
    bool timerSet = false;
    TimeInterval firstTick = 0;  // on the application's clock
    TimeInterval interval = 0;
    bool resumed = false;
    unsigned pending = 0;  // ticks whose handler has not started yet
    bool running = false;  // a task on the queue is working through them

    // Touched on the main thread only.
    std::shared_ptr<NSTimer> timer;
};

DispatchSource::DispatchSource(std::shared_ptr<DispatchQueue> queue) : impl_(std::make_unique<Impl>()) {
    impl_->queue = std::move(queue);
}

DispatchSource::~DispatchSource() = default;

std::shared_ptr<DispatchSource> DispatchSource::timer(std::shared_ptr<DispatchQueue> queue) {
    return std::make_shared<DispatchSource>(std::move(queue));
}

void DispatchSource::setTimer(TimeInterval start, TimeInterval interval, TimeInterval /*leeway*/) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->timerSet = true;
        impl_->firstTick = clockNow() + std::max(0.0, start);
        impl_->interval = interval;
        if (!impl_->resumed) return;
    }
    arm();
}

void DispatchSource::setEventHandler(Task handler) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->cancelled) impl_->handler = std::move(handler);
}

void DispatchSource::resume() {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->resumed || impl_->cancelled) return;
        impl_->resumed = true;
    }
    arm();
}

// (Re)places the main loop's timer, on the main thread: at once when called
// there, else as soon as the main loop runs.
void DispatchSource::arm() {
    auto self = shared_from_this();
    auto place = [self] {
        Impl& d = *self->impl_;
        if (d.timer) d.timer->invalidate();
        d.timer = nullptr;
        TimeInterval first, interval;
        {
            std::lock_guard lock(d.mutex);
            if (d.cancelled || !d.resumed || !d.timerSet) return;
            first = d.firstTick;
            interval = d.interval;
        }
        // The timer holds the source: a resumed source lives until cancelled.
        d.timer =
            NSTimer::timerWithTimeInterval(std::max(interval, 0.0), interval > 0, [self](NSTimer&) { self->tick(); });
        d.timer->setFireTime(first);
        // A queue's timer is no run-loop timer: drags do not hold it.
        RunLoop::main().addTimer(d.timer, NSRunLoopCommonModes);
    };
    if (isMainThread()) place();
    else RunLoop::main().post(place);
}

void DispatchSource::tick() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->cancelled) return;
    ++impl_->pending;
    if (impl_->running) return;
    impl_->running = true;
    impl_->queue->async([self = shared_from_this()] { self->runHandlers(); });
}

void DispatchSource::runHandlers() {
    while (true) {
        Task h;
        {
            std::lock_guard lock(impl_->mutex);
            if (impl_->pending == 0 || impl_->cancelled) {
                impl_->pending = 0;
                impl_->running = false;
                return;
            }
            --impl_->pending;
            h = impl_->handler;
        }
        if (h) h();
    }
}

void DispatchSource::cancel() {
    if (impl_->cancelled.exchange(true)) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->handler = nullptr;
    }
    auto self = shared_from_this();
    auto stop = [self] {
        if (self->impl_->timer) self->impl_->timer->invalidate();
        self->impl_->timer = nullptr;
    };
    if (isMainThread()) stop();
    else RunLoop::main().post(stop);
}

bool DispatchSource::isCancelled() const { return impl_->cancelled; }

}  // namespace pf
