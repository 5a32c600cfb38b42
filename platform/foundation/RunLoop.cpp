/*
 * Runs posted tasks and timers on one thread and waits on a condition variable when there is
 * nothing to do. Posts enter a queue under the mutex; timers, performs and the tracking count are
 * touched without relying on it, so they belong to the loop's own thread. drain() alternates tasks
 * and due timers until neither has work, and run(), runUntil() and advance() are built around it,
 * differing in how they wait or move the clock. Each NSTimer holds its own due time and validity,
 * which the loop reads afresh on every pass.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/SharedState.h"

namespace pf {

struct RunLoop::Impl {
    // The constructing thread owns the loop, so the first call of main() decides which thread
    // counts as the main one.
    std::thread::id mainThread = std::this_thread::get_id();
    // Guards posted and stopRequested.
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Task> posted;
    bool stopRequested = false;
    // Valid timers, kept alive by the loop as the phone's run loop does.
    std::vector<std::shared_ptr<NSTimer>> timers;
    // Drags under way (the tracking mode while above 0).
    int tracking = 0;

    // One delayed perform. identity is compared but never dereferenced, so cancelling works even
    // from the target's destructor, when the weak reference has already expired.
    struct Perform {
        std::weak_ptr<NSObject> target;
        const NSObject* identity;
        std::string selector;
        std::shared_ptr<NSTimer> timer;
    };
    std::vector<Perform> performs;
};

RunLoop::RunLoop() : impl_(std::make_unique<Impl>()) {}
RunLoop::~RunLoop() = default;

namespace {
std::shared_ptr<RunLoop>& mainRef() {
    // Lives for the whole process.
    static auto* loop = new std::shared_ptr<RunLoop>();
    return *loop;
}
}  // namespace

RunLoop& RunLoop::main() {
    static std::once_flag once;
    std::call_once(once, [] {
        mainRef().reset(new RunLoop());
        // The arrow reaches RunLoop::reset(), not the shared_ptr's own: the loop is emptied but
        // stays the same object, so references from main() remain valid.
        SharedState::registerReset([] { mainRef()->reset(); });
    });
    return *mainRef();
}

std::shared_ptr<RunLoop> RunLoop::currentRef() {
    // Calling main() first makes sure mainRef() is filled before it is copied.
    RunLoop& m = main();
    if (m.isMainThread()) return mainRef();
    thread_local std::shared_ptr<RunLoop> loop(new RunLoop());
    return loop;
}

// The temporary reference may go at once, as mainRef() or the thread_local still holds the loop. A
// worker's loop must not be used through this after its thread ends.
RunLoop& RunLoop::current() { return *currentRef(); }

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == impl_->mainThread; }

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->posted.push_back(std::move(task));
    }
    impl_->cv.notify_all();
}

// Waiting on the loop's own thread would never end, hence the inline call. From elsewhere the wait
// has no time limit, so the loop must be processing its tasks.
void RunLoop::postSync(const Task& task) {
    if (isMainThread()) {
        task();
        return;
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    post([&] {
        task();
        // Notifies with the lock held: m and cv live on the waiter's stack, and it could otherwise
        // see done, return and destroy cv before notify_all() is called.
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
}

bool RunLoop::runPostedTasks() {
    // Tasks run from a swapped-out batch without the lock, so they can post more; what they post
    // waits for the next batch.
    std::deque<Task> batch;
    {
        std::lock_guard lock(impl_->mutex);
        batch.swap(impl_->posted);
    }
    for (auto& t : batch) t();
    return !batch.empty();
}

RunLoopMode RunLoop::currentMode() const { return impl_->tracking > 0 ? UITrackingRunLoopMode : NSDefaultRunLoopMode; }

void RunLoop::beginTracking() { ++impl_->tracking; }

void RunLoop::endTracking() {
    // Two begins and one end leave the count at 1, still tracking. A surplus end at 0 changes
    // nothing.
    if (impl_->tracking > 0 && --impl_->tracking == 0) timerChanged();
}

TimeInterval RunLoop::nextTimerFireTime() const {
    TimeInterval next = distantFuture().seconds;
    const unsigned mode = currentMode();
    // A default-mode timer is passed over during a drag; otherwise one that is due but may not
    // fire would make every wait zero.
    for (const auto& t : impl_->timers)
        if (t->isValid() && (t->modes() & mode)) next = std::min(next, t->fireTime());
    return next;
}

bool RunLoop::fireDueTimers() {
    bool fired = false;
    // Fire one timer at a time, earliest first: a timer's block may add,
    // invalidate or reschedule others.
    while (true) {
        TimeInterval now = clockNow();
        const unsigned mode = currentMode();
        // A shared reference, so the timer outlives its removal from the list by its own block. On
        // equal times the one added first wins.
        std::shared_ptr<NSTimer> due;
        for (const auto& t : impl_->timers)
            if (t->isValid() && (t->modes() & mode) && t->fireTime() <= now &&
                (!due || t->fireTime() < due->fireTime()))
                due = t;
        if (!due) break;
        due->fireFromRunLoop();
        fired = true;
        // Work posted by this timer runs before the next timer fires.
        runPostedTasks();
    }
    std::erase_if(impl_->timers, [](const auto& t) { return !t->isValid(); });
    std::erase_if(impl_->performs, [](const auto& p) { return !p.timer->isValid(); });
    return fired;
}

void RunLoop::drain() {
    // Bounded so that a task that keeps posting work cannot spin forever.
    for (int i = 0; i < 1000; ++i) {
        // Both calls run on each pass; joined in one || expression, due timers would be skipped
        // whenever tasks had run.
        bool a = runPostedTasks();
        bool b = fireDueTimers();
        if (!a && !b) break;
    }
}

void RunLoop::run() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopRequested = false;
    }
    while (true) {
        drain();
        std::unique_lock lock(impl_->mutex);
        if (impl_->stopRequested) break;
        // Checked again under the lock, so a task posted since drain() is not slept past.
        if (!impl_->posted.empty()) continue;
        TimeInterval wait = nextTimerFireTime() - clockNow();
        // With a timer due in 0.25 s the wait is 0.25 s; with none it is capped at 1 s. Real
        // waiting does not bring a virtual timer closer, so there the cap is 10 ms.
        wait = std::clamp(wait, 0.0, clockIsVirtual() ? 0.01 : 1.0);
        impl_->cv.wait_for(lock, std::chrono::duration<double>(wait),
                           [&] { return !impl_->posted.empty() || impl_->stopRequested; });
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopRequested = true;
    }
    impl_->cv.notify_all();
}

bool RunLoop::runUntil(const std::function<bool()>& pred, double realTimeoutSeconds) {
    // Measured on the real steady clock, so virtual time cannot use up the timeout. Work is
    // drained and pred tested before the deadline, even with a timeout of 0.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
    while (true) {
        drain();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        std::unique_lock lock(impl_->mutex);
        double wait = 0.005;
        if (!clockIsVirtual()) wait = std::clamp(nextTimerFireTime() - clockNow(), 0.0, 0.005);
        impl_->cv.wait_for(lock, std::chrono::duration<double>(wait), [&] { return !impl_->posted.empty(); });
    }
}

void RunLoop::runFor(double realSeconds) {
    runUntil([] { return false; }, realSeconds);
}

// At time 10 with dt 5 and a 2 s repeating timer due at 12, the clock stops at 12 and 14, then
// ends at 15. The first drain lets ready work add timers that fall within the span.
void RunLoop::advance(TimeInterval dt) {
    TimeInterval target = clockNow() + dt;
    drain();
    while (true) {
        TimeInterval next = nextTimerFireTime();
        if (next > target) break;
        // An overdue timer fires at the present time instead of turning the clock back.
        if (next > clockNow()) setVirtualNow(next);
        drain();
    }
    setVirtualNow(target);
    drain();
}

void RunLoop::addTimer(const std::shared_ptr<NSTimer>& timer, RunLoopMode mode) {
    if (!timer || !timer->isValid()) return;
    // Modes are merged before the list is searched, so a timer added twice is held once with both
    // sets of modes.
    timer->addModes(mode);
    if (std::find(impl_->timers.begin(), impl_->timers.end(), timer) == impl_->timers.end())
        impl_->timers.push_back(timer);
    timerChanged();
}

// Only takes the timer off the loop; it stays valid.
void RunLoop::removeTimer(const NSTimer* timer) {
    std::erase_if(impl_->timers, [&](const auto& t) { return t.get() == timer; });
}

void RunLoop::timerChanged() { impl_->cv.notify_all(); }

void RunLoop::performAfter(const std::shared_ptr<NSObject>& target, const std::string& selector, TimeInterval delay,
                           Task task) {
    // Even a delay of 0 goes through the loop, never inline. The timer holds just the task, so the
    // task must capture whatever it needs alive.
    auto timer = NSTimer::timerWithTimeInterval(delay, false, [task = std::move(task)](NSTimer&) { task(); });
    impl_->performs.push_back({target, target.get(), selector, timer});
    addTimer(timer, NSRunLoopCommonModes);
}

void RunLoop::cancelPreviousPerformRequests(const NSObject* target, const std::string& selector) {
    for (auto& p : impl_->performs)
        if (p.identity == target && (selector.empty() || p.selector == selector)) p.timer->invalidate();
    std::erase_if(impl_->performs, [](const auto& p) { return !p.timer->isValid(); });
}

// Leaves no Perform record, so cancelPreviousPerformRequests() cannot reach it.
void RunLoop::after(TimeInterval delay, Task task) {
    addTimer(NSTimer::timerWithTimeInterval(delay, false, [task = std::move(task)](NSTimer&) { task(); }),
             NSRunLoopCommonModes);
}

void RunLoop::reset() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->posted.clear();
    }
    // Invalidating before clearing releases the blocks and lets outside holders see that their
    // timers have ended.
    for (auto& t : impl_->timers) t->invalidate();
    impl_->timers.clear();
    impl_->performs.clear();
    impl_->tracking = 0;
}

// The first fire is counted from creation, not from when the timer is added to a loop.
NSTimer::NSTimer(TimeInterval interval, bool repeats, Block block)
    : interval_(interval), repeats_(repeats), block_(std::move(block)), fireAt_(clockNow() + interval) {}

// A repeating interval must stay above 0, as std::fmod by 0 in fireFromRunLoop() would give NaN.
std::shared_ptr<NSTimer> NSTimer::timerWithTimeInterval(TimeInterval interval, bool repeats, Block block) {
    // The phone clamps a repeating timer's interval to 0.1 ms.
    if (repeats && interval <= 0) interval = 0.0001;
    return std::make_shared<NSTimer>(interval, repeats, std::move(block));
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(TimeInterval interval, bool repeats, Block block) {
    auto t = timerWithTimeInterval(interval, repeats, std::move(block));
    RunLoop::main().addTimer(t, NSDefaultRunLoopMode);
    return t;
}

void NSTimer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    block_ = nullptr;  // drops what the block holds, as the phone does
    RunLoop::main().timerChanged();
}

void NSTimer::fire() {
    if (!valid_) return;
    // Runs a copy, because the block may invalidate its own timer, which clears block_ while it is
    // executing.
    auto keep = block_;
    if (keep) keep(*this);
    if (!repeats_) invalidate();
}

Date NSTimer::fireDate() const {
    if (fireAt_ <= distantPast().seconds || fireAt_ >= distantFuture().seconds) return Date{fireAt_};
    // Carries the time left over to the wall clock: due in 30 s at wall time 1000 gives 1030.
    return Date{wallClockNow() + (fireAt_ - clockNow())};
}

void NSTimer::setFireDate(Date d) {
    // The far-away dates stay what they say: fire now, or pause.
    if (d.seconds <= distantPast().seconds) setFireTime(distantPast().seconds);
    else if (d.seconds >= distantFuture().seconds) setFireTime(distantFuture().seconds);
    else setFireTime(clockNow() + (d.seconds - wallClockNow()));
}

void NSTimer::setFireTime(TimeInterval t) {
    fireAt_ = t;
    RunLoop::main().timerChanged();
}

void NSTimer::fireFromRunLoop() {
    if (!valid_) return;
    if (repeats_) {
        // Next fire on the timer's own schedule; missed fires are skipped.
        TimeInterval now = clockNow();
        // Rescheduled before the block runs, so a fire date set by the block stands.
        TimeInterval next = fireAt_ + interval_;
        // Due at 10 with interval 2 but reached at 15: 12 has passed, fmod(5, 2) is 1, and 15 + 2
        // - 1 gives 16, still in step with 10.
        if (next <= now) next = now + interval_ - std::fmod(now - fireAt_, interval_);
        // A timer set to the distant past has no useful rhythm to keep, so it counts from now.
        if (fireAt_ <= distantPast().seconds + 1) next = now + interval_;
        fireAt_ = next;
    }
    // Keeps the timer alive should the block drop the last other reference.
    auto self = std::static_pointer_cast<NSTimer>(shared_from_this());
    auto keep = block_;
    if (keep) keep(*this);
    if (!repeats_) invalidate();
}

}  // namespace pf
