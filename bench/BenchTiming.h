// The benchmarks' clock: the best time of several rounds, each long enough
// to measure.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include <libxml/parser.h>

namespace qvbench {

// One round: the work repeated for 100 ms; the time of one, in microseconds.
inline double roundOf(const std::function<void()>& work) {
    int n = 0;
    auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double, std::micro> spent{};
    do {
        work();
        ++n;
        spent = std::chrono::steady_clock::now() - start;
    } while (spent.count() < 100000.0);
    return spent.count() / n;
}

// In microseconds.
inline double timeOf(const std::function<void()>& work) {
    double best = 1e300;
    for (int round = 0; round < 5; ++round) best = std::min(best, roundOf(work));
    return best;
}

// A work and its reference, their rounds taken in turn (the best of each):
// a shared machine that slows down for a while slows both alike, so their
// ratio holds.
struct TimePair {
    double work, reference;
};
inline TimePair timeAgainst(const std::function<void()>& work, const std::function<void()>& reference) {
    TimePair best{1e300, 1e300};
    for (int round = 0; round < 5; ++round) {
        best.work = std::min(best.work, roundOf(work));
        best.reference = std::min(best.reference, roundOf(reference));
    }
    return best;
}

// libxml2's own parse of the bytes, the reference of the XML readers'
// benchmarks; false in `ok` when the bytes do not parse.
inline double libxml2ParseTime(const std::string& bytes, bool& ok) {
    return timeOf([&] {
        xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc) ok = false;
        xmlFreeDoc(doc);
    });
}

}  // namespace qvbench
