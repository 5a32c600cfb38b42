/*
 * Checks timers, delayed calls and queues against the run loop. Timer tests move a virtual clock
 * with advance(), which runs what falls due on the way, so a minute passes without real waiting.
 * Queue tests use real threads, and waitFor() holds the test until their work has come back to the
 * main thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestSupport.h"

using namespace pf;

class RunLoopTest : public qvtest::AppTest {};

TEST_F(RunLoopTest, SixtyTickCountdownRunsOnTheVirtualClock) {
    auto realStart = std::chrono::steady_clock::now();
    int remaining = 60;
    std::vector<std::string> titles;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer& t) {
        --remaining;
        // The count drops before the title is made, so the first title is "(59)" and the 60th tick
        // gives "done".
        titles.push_back(remaining > 0 ? pf::format("(%d)", remaining) : "done");
        if (remaining == 0) t.invalidate();
    });
    TimeInterval virtualStart = clockNow();
    // Ticks fall on whole seconds: 59 of them by 59.5 s, leaving 1. The next advance reaches the
    // 60th, which ends the timer, and the clock still runs on to 69.5.
    RunLoop::main().advance(59.5);
    EXPECT_EQ(remaining, 1);
    RunLoop::main().advance(10);
    EXPECT_EQ(remaining, 0);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(titles.front(), "(59)");
    EXPECT_EQ(titles.back(), "done");
    EXPECT_DOUBLE_EQ(clockNow() - virtualStart, 69.5);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(1));
}

TEST_F(RunLoopTest, FireDatePausesAndResumesTimers) {
    int fires = 0;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer&) { ++fires; });
    timer->setFireDate(distantFuture());  // pause
    RunLoop::main().advance(5);
    EXPECT_EQ(fires, 0);
    // A date long past gives one tick, not one for each missed second. Two more follow in the next
    // 2 s, which makes 3.
    timer->setFireDate(distantPast());  // fire now, then every second
    RunLoop::main().advance(0);
    EXPECT_EQ(fires, 1);
    RunLoop::main().advance(2);
    EXPECT_EQ(fires, 3);
}

TEST_F(RunLoopTest, DelayedPerformsCanBeCancelledByTargetAndSelector) {
    auto target = std::make_shared<NSObject>();
    std::vector<std::string> ran;
    RunLoop::main().performAfter(target, "getVOIPSubAccount", 1.0, [&] { ran.push_back("a"); });
    RunLoop::main().performAfter(target, "other", 1.0, [&] { ran.push_back("b"); });
    RunLoop::main().advance(0.99);
    EXPECT_TRUE(ran.empty());
    RunLoop::main().cancelPreviousPerformRequests(target.get(), "other");
    // Moves the clock to 1.01 s, past the moment both calls were due. They share a target, so the
    // selector alone decides which one was cancelled.
    RunLoop::main().advance(0.02);
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
}

TEST_F(RunLoopTest, SerialQueuesRunInOrderAndHandBackThroughTheMainQueue) {
    std::vector<int> order;
    std::atomic<int> onMain{0};
    auto q = DispatchQueue::createSerial("per-call");
    for (int i = 0; i < 50; ++i)
        q->async([&, i] {
            EXPECT_FALSE(isMainThread());
            // The queue's thread waits here until the block has run on the main thread. order is
            // therefore touched by one thread alone and needs no lock.
            dispatchSyncMain([&, i] {
                if (isMainThread()) ++onMain;
                order.push_back(i);
            });
        });
    ASSERT_TRUE(qvtest::waitFor([&] { return order.size() == 50; }));
    EXPECT_EQ(onMain.load(), 50);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(RunLoopTest, AThreadCanWaitOnItsOwnLoopForWorkPostedBack) {
    std::atomic<bool> ok{false};
    auto q = DispatchQueue::createSerial("own-loop");
    q->async([&] {
        auto loop = RunLoop::currentRef();
        EXPECT_NE(loop.get(), &RunLoop::main());
        bool delivered = false;
        // The thread is joined before the loop is run, so the loop must keep work that was posted
        // while nobody was waiting on it.
        std::thread([loop, &delivered] { loop->post([&delivered] { delivered = true; }); }).join();
        // The posted block runs inside this call on the same thread that reads delivered, so a
        // plain bool will do; ok is atomic because the main thread reads it.
        ok = loop->runUntil([&] { return delivered; }, 5);
    });
    ASSERT_TRUE(qvtest::waitFor([&] { return ok.load(); }));
}
