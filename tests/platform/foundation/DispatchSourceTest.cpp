#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/DispatchSource.h"
#include "tests/support/TestSupport.h"

using namespace pf;

class DispatchSourceTest : public qvtest::AppTest {};

// The resend countdown: a timer source on the global queue, first tick at
// once, then every second, the button updated through the main queue.
TEST_F(DispatchSourceTest, ACountdownOnTheGlobalQueueFollowsTheVirtualClock) {
    std::atomic<int> ticks{0}, inside{0}, overlapped{0};
    int timeout = 3;
    std::vector<std::string> titles;  // main thread only
    auto timer = DispatchSource::timer(DispatchQueue::global());
    timer->setTimer(0, 1.0, 0);
    timer->setEventHandler([&, timer] {
        if (inside++ > 0) ++overlapped;
        EXPECT_FALSE(isMainThread());
        ++ticks;
        if (timeout <= 0) {
            timer->cancel();
            dispatchAsyncMain([&] { titles.push_back("重新发送验证码"); });
        } else {
            int left = timeout--;
            dispatchAsyncMain([&, left] { titles.push_back(std::to_string(left)); });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --inside;
    });
    RunLoop::main().advance(0.5);
    RunLoop::main().runFor(0.02);
    EXPECT_EQ(ticks.load(), 0);  // made suspended: nothing before resume

    timer->resume();
    RunLoop::main().advance(0);
    ASSERT_TRUE(qvtest::waitFor([&] { return titles.size() == 1; }));
    EXPECT_EQ(titles[0], "3");

    // The schedule counts from setTimer: the next tick is 1 s after it.
    RunLoop::main().advance(0.49);
    RunLoop::main().runFor(0.02);
    EXPECT_EQ(ticks.load(), 1);

    RunLoop::main().advance(10);  // ticks at 1, 2 and 3 s, the last one cancels
    ASSERT_TRUE(qvtest::waitFor([&] { return titles.size() == 4; }));
    EXPECT_EQ(titles, (std::vector<std::string>{"3", "2", "1", "重新发送验证码"}));
    EXPECT_TRUE(timer->isCancelled());
    RunLoop::main().advance(10);
    RunLoop::main().runFor(0.02);
    EXPECT_EQ(ticks.load(), 4);
    EXPECT_EQ(overlapped.load(), 0);  // one handler at a time, even when ticks pile up
}

TEST_F(DispatchSourceTest, StartDelayOneShotAndCancelFromTheMainThread) {
    std::vector<TimeInterval> at;
    TimeInterval t0 = clockNow();
    auto delayed = DispatchSource::timer(DispatchQueue::main());
    delayed->setEventHandler([&] { at.push_back(clockNow() - t0); });
    delayed->setTimer(2.0, 0.5, 0.1);
    delayed->resume();
    auto once = DispatchSource::timer(DispatchQueue::main());
    once->setEventHandler([&] { at.push_back(-(clockNow() - t0)); });
    once->setTimer(1.0, 0);  // no interval: one tick
    once->resume();

    RunLoop::main().advance(3.2);
    delayed->cancel();
    RunLoop::main().advance(5);
    EXPECT_EQ(at, (std::vector<TimeInterval>{-1.0, 2.0, 2.5, 3.0}));
}
