// The benchmarks' clock: the best time of several rounds, each long enough
// to measure.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include <libxml/parser.h>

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
