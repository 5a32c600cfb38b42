// The wall clock set back or forward (a time sync, a person setting the
// time) moves no wait: whatever measures time passing runs on the steady
// clock. What had stood still takes a press, what has just come stands
// after its rest, a timer fires at its time, and a transfer runs on.
#include <gmock/gmock.h>

#include "platform/foundation/Clock.h"
#include "platform/net/NSURLConnection.h"
#include "platform/ui/Standing.h"
#include "platform/ui/UIEvents.h"
#include "tests/platform/net/RawServer.h"
#include "tests/support/ScreenTest.h"

using namespace pf;

namespace clock_step_test {

struct Loading : NSURLConnectionDelegate {
    bool done = false;
    std::optional<NSError> error;
    void connectionDidFinishLoading(NSURLConnection&) override { done = true; }
    void connectionDidFailWithError(NSURLConnection&, const NSError& e) override {
        error = e;
        done = true;
    }
};

class ClockStepTest : public qvtest::ScreenTest {
protected:
    std::shared_ptr<UIViewController> screen = std::make_shared<UIViewController>();
    std::vector<std::string> heard;

    void SetUp() override {
        ScreenTest::SetUp();
        // The simulator's person, who clicks whenever they like.
        UIEvents::setWaitsForRest(false);
        show(screen);
        UIEvents::settle();
        RunLoop::main().advance(Standing::kStreamPause);
    }
    std::shared_ptr<UIButton> button(CGRect frame, std::string name) {
        auto made = UIButton::buttonWithType(UIButtonType::Custom);
        made->setFrame(frame);
        made->setTitle(name, UIControlStateNormal);
        made->addTarget(
            nullptr, "tapped", [this, name](auto&) { heard.push_back(name); }, UIControlEventTouchUpInside);
        screen->view()->addSubview(made);
        return made;
    }
};

}  // namespace clock_step_test

using namespace clock_step_test;

TEST_F(ClockStepTest, SettingTheWallClockBackOrForwardMovesNoWait) {
    auto stood = button(CGRectMake(20, 40, 280, 44), "确定");
    qvtest::RawServer server([](const std::string&) { return qvtest::httpAnswer(200, {}, "ok"); });
    server.hold();
    for (double step : {-120.0, 120.0, 3600.0}) {
        SCOPED_TRACE(step);
        heard.clear();
        RunLoop::main().advance(Standing::kStreamPause);
        auto came = button(CGRectMake(20, 200, 280, 44), "下一步");
        int fired = 0;
        auto timer = NSTimer::scheduledTimerWithTimeInterval(5, false, [&](NSTimer&) { ++fired; });
        auto loading = std::make_shared<Loading>();
        auto connection = NSURLConnection::connectionWithRequest_forTesting(
            NSURLRequest(server.url("/"), NSURLRequestCachePolicy::UseProtocolCachePolicy, 20), loading);
        ASSERT_TRUE(qvtest::waitFor([&] { return !server.requests().empty(); }));

        stepVirtualWallClock(step);
        EXPECT_TRUE(UIEvents::tapAt({160, 62})) << "what had stood takes a press at once";
        EXPECT_FALSE(UIEvents::tapAt({160, 222})) << "what has just come stands after its rest";
        RunLoop::main().advance(Standing::kRest);
        EXPECT_TRUE(UIEvents::tapAt({160, 222}));
        EXPECT_THAT(heard, ::testing::ElementsAre("确定", "下一步"));

        RunLoop::main().advance(4.5 - Standing::kRest);
        EXPECT_EQ(fired, 0) << "a timer waits its time";
        RunLoop::main().advance(1);
        EXPECT_EQ(fired, 1) << "and fires then";

        // Held by the server for less than its time-out: it runs on, and
        // ends with the answer.
        RunLoop::main().advance(10);
        RunLoop::main().runFor(0.02);
        EXPECT_FALSE(loading->done) << (loading->error ? loading->error->localizedDescription() : "answered");
        server.release();
        ASSERT_TRUE(qvtest::waitFor([&] { return loading->done; }));
        EXPECT_FALSE(loading->error);
        server.hold();
        came->removeFromSuperview();
    }
}
