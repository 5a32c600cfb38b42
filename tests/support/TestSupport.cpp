#include "tests/support/TestSupport.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

namespace qvtest {

void AppTest::SetUp() {
    // The application's secure store is the file: tests never write into the
    // keyring of the person who runs them. The secure store's own tests make
    // a store on a secret service of their own (with-secret-service.sh).
    ::setenv("QELVORA_SECURESTORE_BACKEND", "file", 0);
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

unsigned fileMode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

}  // namespace qvtest
