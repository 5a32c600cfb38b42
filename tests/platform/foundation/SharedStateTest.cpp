// One reset for every shared object: what the first use made is put back,
// the latest made first, and an object a reset makes waits for the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"
#include "tests/support/TestSupport.h"

namespace {

using pf::SharedState;

class SharedStateTest : public qvtest::AppTest {};

TEST_F(SharedStateTest, ResetsRunLatestRegisteredFirstAndNewcomersWaitForTheNextPass) {
    // Registrations last for the process: they hold what they touch.
    auto order = std::make_shared<std::vector<std::string>>();
    auto madeLate = std::make_shared<bool>(false);
    SharedState::registerReset([order] { order->push_back("first"); });
    SharedState::registerReset([order, madeLate] {
        order->push_back("second");
        if (*madeLate) return;
        *madeLate = true;  // an object first made by this reset
        SharedState::registerReset([order] { order->push_back("late"); });
    });

    SharedState::resetAll();
    EXPECT_EQ(*order, (std::vector<std::string>{"second", "first"}));
    order->clear();
    SharedState::resetAll();
    EXPECT_EQ(*order, (std::vector<std::string>{"late", "second", "first"}));
}

TEST_F(SharedStateTest, TheLibrarysSharedObjectsComeBackEmpty) {
    int heard = 0;
    pf::NSNotificationCenter::defaultCenter().addObserver(this, "SharedStateTest", [&](const auto&) { ++heard; });
    bool ran = false;
    pf::RunLoop::main().post([&] { ran = true; });

    SharedState::resetAll();
    pf::NSNotificationCenter::defaultCenter().postNotificationName("SharedStateTest");
    pf::RunLoop::main().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(ran);
}

}  // namespace
