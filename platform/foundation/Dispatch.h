// Dispatch queues: the main queue (the main run loop), a global concurrent
// queue, and serial queues made per call. Once-only initialisation is
// std::call_once.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"

namespace pf {

class DispatchQueue {
public:
    virtual ~DispatchQueue() = default;
    static std::shared_ptr<DispatchQueue> main();
    static std::shared_ptr<DispatchQueue> global();
    // A new serial queue: its tasks run one after another on a thread of its
    // own, which ends when the queue has nothing left to do.
    static std::shared_ptr<DispatchQueue> createSerial(std::string label);

    virtual void async(Task task) = 0;
    // Runs the task on the queue and waits for it.
    virtual void sync(const Task& task);
    virtual const std::string& label() const = 0;
};

inline void dispatchAsyncMain(Task t) { RunLoop::main().post(std::move(t)); }
inline void dispatchSyncMain(const Task& t) { RunLoop::main().postSync(t); }
inline void dispatchAfterMain(TimeInterval delay, Task t) {
    RunLoop::main().post([delay, t = std::move(t)]() mutable { RunLoop::main().after(delay, std::move(t)); });
}

}  // namespace pf
