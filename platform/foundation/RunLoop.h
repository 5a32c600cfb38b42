// The main run loop: every view, request callback and timer runs on it.
// Other threads hand work to it with post/postSync.
//
// Tests drive it: runUntil() processes work until a condition holds or a
// real-time bound passes; advance() moves the virtual clock forward, firing
// the timers that fall due in their order.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSObject.h"

namespace pf {

using Task = std::function<void()>;

class NSTimer;

// The modes a timer runs in, as a set. The main loop runs in the tracking
// mode while a person drags a scroll view, else in the default mode; a
// timer fires only while the loop runs in one of its modes. The common modes
// are both.
enum RunLoopMode : unsigned {
    NSDefaultRunLoopMode = 1u << 0,
    UITrackingRunLoopMode = 1u << 1,
    NSRunLoopCommonModes = NSDefaultRunLoopMode | UITrackingRunLoopMode,
};

class RunLoop {
public:
    static RunLoop& main();
    // The loop of the calling thread: the main loop on the main thread, else
    // a loop of that thread's own (made on first use), which the thread runs
    // with runUntil() while it waits, e.g. for a connection's callbacks.
    static RunLoop& current();
    // A reference that keeps the calling thread's loop alive, for work that
    // posts back to it from elsewhere.
    static std::shared_ptr<RunLoop> currentRef();

    // True on the main thread (for the main loop) or on the loop's own thread.
    bool isMainThread() const;
    // Queue a task for the main thread. Safe from any thread.
    void post(Task task);
    // Run a task on the main thread and wait for it; runs inline when called
    // on the main thread.
    void postSync(const Task& task);

    // Runs until stop(); the application's loop.
    void run();
    void stop();
    // Processes posted tasks and due timers until pred() holds or
    // realTimeoutSeconds of real time pass; answers pred().
    bool runUntil(const std::function<bool()>& pred, double realTimeoutSeconds = 10.0);
    // Processes for a span of real time.
    void runFor(double realSeconds);
    // Runs whatever is ready now: posted tasks and due timers.
    void drain();
    // Virtual clock: moves time forward by dt, firing each timer that falls
    // due at its own time, in order, and running posted work between them.
    void advance(TimeInterval dt);

    // Timers are kept by the loop while they are valid. Adding a timer again
    // for other modes adds those modes.
    void addTimer(const std::shared_ptr<NSTimer>& timer, RunLoopMode mode);
    void removeTimer(const NSTimer* timer);
    void timerChanged();

    // Delayed performs (performSelector:withObject:afterDelay:) and their
    // cancellation by target and, optionally, selector name.
    void performAfter(const std::shared_ptr<NSObject>& target, const std::string& selector, TimeInterval delay,
                      Task task);
    void cancelPreviousPerformRequests(const NSObject* target, const std::string& selector = {});
    // dispatch_after on the main queue.
    void after(TimeInterval delay, Task task);

    // Earliest fire time of a valid timer of the current mode, or
    // distantFuture.
    TimeInterval nextTimerFireTime() const;

    // The mode the loop runs in: the tracking mode from the start of a drag
    // to its end (drags of nested scroll views count), else the default.
    RunLoopMode currentMode() const;
    void beginTracking();
    void endTracking();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    ~RunLoop();

private:
    RunLoop();
    // Drops every pending task and timer; registered as the main loop's
    // reset (SharedState).
    void reset();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool runPostedTasks();
    bool fireDueTimers();
};

inline bool isMainThread() { return RunLoop::main().isMainThread(); }

// A timer with the phone's semantics: repeat or not, invalidate, and a fire
// date that can be set to the distant past (fire at once) or the distant
// future (pause). It runs on the steady clock: its fire date is read and set
// on the wall clock as it stands then, and a step of the wall clock
// afterwards moves neither.
class NSTimer : public NSObject {
    PF_CLASS(NSTimer, NSObject)
public:
    using Block = std::function<void(NSTimer&)>;

    // Made and scheduled on the main run loop in the default mode.
    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(TimeInterval interval, bool repeats, Block block);
    // Made but not scheduled; add it with RunLoop::main().addTimer.
    static std::shared_ptr<NSTimer> timerWithTimeInterval(TimeInterval interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const { return valid_; }
    void fire();
    Date fireDate() const;
    void setFireDate(Date d);
    TimeInterval timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }

    // Used by the run loop and queues' timers: when it fires, on the steady
    // clock (clockNow).
    TimeInterval fireTime() const { return fireAt_; }
    void setFireTime(TimeInterval t);
    unsigned modes() const { return modes_; }
    void addModes(RunLoopMode mode) { modes_ |= mode; }
    void fireFromRunLoop();

    NSTimer(TimeInterval interval, bool repeats, Block block);

private:
    TimeInterval interval_;
    bool repeats_;
    Block block_;
    TimeInterval fireAt_ = 0;
    bool valid_ = true;
    unsigned modes_ = 0;
};

}  // namespace pf
