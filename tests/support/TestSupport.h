// Shared fixture: every test gets a fresh temporary home folder (with empty
// user defaults), the virtual clock, and every shared object made so far
// back in its first state (pf::SharedState: an empty main run loop, a
// notification centre without observers, the settings of the new home, no
// windows, alerts or overlay, the vendor libraries' stand-ins and their
// journal, the application's shared instances, ...).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qvtest {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string home_;
};

// Pumps the main run loop until pred holds (bounded in real time).
bool waitFor(const std::function<bool()>& pred, double seconds = 10.0);

// Runs `work` in a forked child process and kills it (SIGKILL) `delay`
// after the child called `ready()`, however slowly it got there (waiting
// at most a minute). `work` must not return before it is killed. Answers
// whether the child was ready and died of the kill.
using ChildWork = std::function<void(const std::function<void()>& ready)>;
bool killChildAfterReady(const ChildWork& work, std::chrono::microseconds delay);

// A cycle of steps, each of which leaves a whole state on the disk, run in a
// child process killed `rounds` times at a random moment of a step (as long
// as a step takes here). `found` reads what the next launch would find:
// every time it must be the state that some step of the cycle leaves, never
// a mix (a failure of the test otherwise). The cycle must reach at least two
// different states. Answers how often each step's state was found.
using DiskState = std::map<std::string, std::string>;
std::map<std::size_t, int> killAcrossCycle(const std::vector<std::function<void()>>& cycle,
                                           const std::function<DiskState()>& found, int rounds = 100);

// The permission bits of a file or folder (not followed if it is a link);
// 0 when there is none.
unsigned fileMode(const std::string& path);

}  // namespace qvtest
