/*
 * Runs tasks on three kinds of queue behind one interface: the main run loop, a serial queue that
 * starts a thread when work arrives, and a fixed pool. The serial queue and the pool keep tasks in
 * a deque under a mutex and run each one with the lock released, so a task may queue more work.
 * Waiting for a task is built on async, except on the main queue, which leaves it to the run loop.
 */
#include "platform/foundation/Dispatch.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace pf {

// The queued lambda refers to this call's locals, which is sound because the call does not return
// before done is set. Calling it from a task of the same serial queue would wait for ever, as that
// task holds the only worker.
void DispatchQueue::sync(const Task& task) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    async([&] {
        task();
        // Notifying under the lock keeps the waiter from returning, and so destroying cv, before
        // notify_all is through.
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
}

namespace {
class MainQueue final : public DispatchQueue {
public:
    void async(Task task) override { RunLoop::main().post(std::move(task)); }
    void sync(const Task& task) override { RunLoop::main().postSync(task); }
    const std::string& label() const override { return label_; }

private:
    std::string label_ = "com.apple.main-thread";
};

// A serial queue whose worker thread lives while there is work.
class SerialQueue final : public DispatchQueue, public std::enable_shared_from_this<SerialQueue> {
public:
    explicit SerialQueue(std::string label) : state_(std::make_shared<State>()), label_(std::move(label)) {}

    void async(Task task) override {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
        // Read and set under the mutex, so a queue has at most one worker and its tasks keep their
        // order.
        if (!state_->running) {
            state_->running = true;
            // The worker holds the state, not the queue, so tasks already queued still run after
            // the last reference to the queue is gone.
            std::thread([state = state_] {
                while (true) {
                    Task t;
                    {
                        std::lock_guard lock(state->mutex);
                        // Finding the deque empty and clearing running happen under one lock: a
                        // task pushed earlier is seen here, and one pushed later starts a new
                        // worker.
                        if (state->tasks.empty()) {
                            state->running = false;
                            return;
                        }
                        t = std::move(state->tasks.front());
                        state->tasks.pop_front();
                    }
                    t();
                }
            }).detach();
        }
    }
    const std::string& label() const override { return label_; }

private:
    struct State {
        std::mutex mutex;
        std::deque<Task> tasks;
        bool running = false;
    };
    std::shared_ptr<State> state_;
    std::string label_;
};

// A fixed pool of workers for the global queue.
class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue() {
        // hardware_concurrency may answer 0 when the count is unknown: 0 gives 2 workers, 4 gives
        // 4, 32 gives 8.
        unsigned n = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
        for (unsigned i = 0; i < n; ++i) {
            std::thread([this] {
                while (true) {
                    Task t;
                    {
                        std::unique_lock lock(mutex_);
                        // The condition covers wake-ups without cause and tasks queued while no
                        // worker was waiting.
                        cv_.wait(lock, [&] { return !tasks_.empty(); });
                        t = std::move(tasks_.front());
                        tasks_.pop_front();
                    }
                    t();
                }
            }).detach();
        }
    }
    void async(Task task) override {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        cv_.notify_one();
    }
    const std::string& label() const override { return label_; }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    std::string label_ = "com.apple.root.default-qos";
};
}  // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    static auto q = std::make_shared<MainQueue>();
    return q;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global() {
    // Never destroyed: its workers outlive static destruction.
    static auto* q = new std::shared_ptr<GlobalQueue>(std::make_shared<GlobalQueue>());
    return *q;
}

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

}  // namespace pf
