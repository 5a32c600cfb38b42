// The benchmarks' clock: the best time of several rounds, each long enough
// to measure.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

namespace qvbench {

// In microseconds.
inline double timeOf(const std::function<void()>& work) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        int n = 0;
        auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double, std::micro> spent{};
        do {
            work();
            ++n;
            spent = std::chrono::steady_clock::now() - start;
        } while (spent.count() < 100000.0);
        best = std::min(best, spent.count() / n);
    }
    return best;
}

}  // namespace qvbench
