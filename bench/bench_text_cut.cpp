// A label's text cut to one line with "…": a 100,000-character text against
// a 1,000-character one, in the same run. A cut measures only as far as the
// line shows, so the long text costs what the short one does. Reports the
// ratio (the target is within 2x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/ui/NSAttributedString.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIFont.h"

namespace {

// A member's name as long as asked: Chinese, Latin with kerning pairs, and
// blanks.
std::string textOf(std::int64_t characters) {
    static const char32_t kPattern[] = U"王小明 AVAWAY To 维生素C片，每日三次";
    std::u32string out;
    for (std::int64_t i = 0; i < characters; ++i) out += kPattern[i % (std::size(kPattern) - 1)];
    std::string utf8;
    for (char32_t c : out) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

void cutToOneLine(benchmark::State& state) {
    const pf::NSAttributedString text(textOf(state.range(0)));
    const pf::UIFont font = pf::UIFont::systemFontOfSize(16);
    for (auto _ : state) benchmark::DoNotOptimize(pf::TextMetrics::drawnLines(text, font, 70, 1));
}
BENCHMARK(cutToOneLine)->Arg(1000)->Arg(100000);

// Each benchmark's real time per iteration, by its name.
class Times : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const auto& r : reports)
            seconds[r.benchmark_name()] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Times times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();
    const double shortCut = times.seconds["cutToOneLine/1000"], longCut = times.seconds["cutToOneLine/100000"];
    if (shortCut <= 0 || longCut <= 0) return 1;
    std::printf("one-line cut: 100,000 characters %.2f us, 1,000 characters %.2f us, ratio %.2fx (target within 2x)\n",
                longCut * 1e6, shortCut * 1e6, longCut / shortCut);
    return 0;
}
