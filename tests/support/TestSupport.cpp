#include "tests/support/TestSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"

namespace qvtest {

void AppTest::SetUp() {
    pf::RunLoop::main();  // the test's thread is the main thread
    home_ = pf::makeTemporaryDirectory("qv-test-home");
    pf::Home::setRoot(home_);
    pf::useVirtualClock();
    pf::SharedState::resetAll();
}

void AppTest::TearDown() {
    pf::SharedState::resetAll();
    pf::useRealClock();
    pf::removeItem(home_);
}

bool waitFor(const std::function<bool()>& pred, double seconds) { return pf::RunLoop::main().runUntil(pred, seconds); }

}  // namespace qvtest
