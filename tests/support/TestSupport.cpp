#include "tests/support/TestSupport.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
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

std::map<std::size_t, int> killAcrossCycle(const std::vector<std::function<void()>>& cycle,
                                           const std::function<DiskState()>& found, int rounds) {
    // Each step's whole state, reached by the cycle itself.
    std::vector<DiskState> whole;
    auto started = std::chrono::steady_clock::now();
    for (int lap = 0; lap < 2; ++lap)
        for (const auto& step : cycle) {
            step();
            if (lap == 1) whole.push_back(found());
        }
    auto step = (std::chrono::steady_clock::now() - started) / (2 * cycle.size());
    int longest = static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(step).count());

    std::mt19937 random(std::random_device{}());
    std::size_t at = cycle.size() - 1;  // the last step the disk holds
    std::map<std::size_t, int> outcomes;
    for (int round = 0; round < rounds; ++round) {
        int delay = std::uniform_int_distribution<int>(0, longest)(random);
        bool killed = killChildAfterReady(
            [&](const std::function<void()>& ready) {
                for (std::size_t n = 1;; ++n) {
                    cycle[(at + n) % cycle.size()]();
                    if (n == 1) ready();
                }
            },
            std::chrono::microseconds(delay));
        if (!killed) {
            ADD_FAILURE() << "round " << round << ": the child never finished a step, or ended on its own";
            return outcomes;
        }
        DiskState now = found();
        auto match = std::find(whole.begin(), whole.end(), now);
        if (match == whole.end()) {
            std::string seen;
            for (const auto& [k, v] : now) seen += k + "=" + v.substr(0, 40) + " ";
            ADD_FAILURE() << "round " << round << ", killed " << delay
                          << " us after the first step: a state of no single step: " << seen;
            return outcomes;
        }
        at = static_cast<std::size_t>(match - whole.begin());
        ++outcomes[at];
    }
    std::printf("[          ] a step took %d us; states found:", longest);
    for (const auto& [step, times] : outcomes) std::printf(" step %zu: %d", step, times);
    std::printf("\n");
    return outcomes;
}

unsigned fileMode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

}  // namespace qvtest
