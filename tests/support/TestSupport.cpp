#include "tests/support/TestSupport.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"

namespace qvtest {

void AppTest::SetUp() {
    // The application's secure store is the file: tests never write into the
    // keyring of the person who runs them. The secure store's own tests make
    // a store on a secret service of their own (with-secret-service.sh).
    ::setenv("QELVORA_SECURESTORE_BACKEND", "file", 0);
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

bool killChildAfterReady(const ChildWork& work, std::chrono::microseconds delay) {
    int report[2];
    if (::pipe(report) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(report[0]);
        work([fd = report[1]] { (void)!::write(fd, "r", 1); });
        _exit(0);
    }
    ::close(report[1]);
    pollfd wait{report[0], POLLIN, 0};
    char c = 0;
    bool ready = ::poll(&wait, 1, 60000) == 1 && ::read(report[0], &c, 1) == 1;
    ::close(report[0]);
    std::this_thread::sleep_for(delay);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return ready && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

unsigned fileMode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

}  // namespace qvtest
