#include "tests/support/TestSupport.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

namespace qvtest {

void AppTest::SetUp() {
    pf::RunLoop::main();  // the test's thread is the main thread
    home_ = pf::makeTemporaryDirectory("qv-test-home");
    pf::Home::setRoot(home_);
    pf::Settings::shared().reload();
    pf::useVirtualClock();
    pf::NSNotificationCenter::defaultCenter().reset();
    pf::NSUserDefaults::standardUserDefaults().reload();
}

void AppTest::TearDown() {
    pf::RunLoop::main().reset();
    pf::useRealClock();
    pf::removeItem(home_);
}

bool waitFor(const std::function<bool()>& pred, double seconds) { return pf::RunLoop::main().runUntil(pred, seconds); }

}  // namespace qvtest
