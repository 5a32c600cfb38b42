// One keystroke's search in the older doctor list: 300 doctors' names
// (Chinese, with a few Latin ones) searched for a typed text by full
// pinyin, pinyin initials and name, against a plain case-insensitive
// substring scan of the same names, in the same run. The names' pinyin is
// made once, when the list arrives, as the screen does. Reports the ratio
// (the target is within 3x).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "platform/foundation/Format.h"
#include "registration/DoctorSearch.h"

namespace {

pf::Value doctors() {
    const char* family[] = {"李", "王", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙"};
    const char* given[] = {"明华", "伟东", "志强", "秀英", "建国", "丽娟", "海波", "晓燕", "文博", "春梅"};
    pf::Value rows = pf::Value::array();
    for (int i = 0; i < 300; ++i) {
        std::string name = i % 25 == 0 ? pf::format("Anna Smith %d", i) : std::string(family[i % 12]) + given[i % 10];
        rows.addObject(pf::Value::dict({{"doctorCode", pf::format("D%d", i)}, {"doctorName", name}}));
    }
    return rows;
}

bool holdsIgnoringCase(const std::string& text, const std::string& part) {
    auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

}  // namespace

int main() {
    pf::Value rows = doctors();
    qv::DoctorSearch search(rows);
    std::vector<std::string> names;
    for (const pf::Value& d : rows.arrayValue()) names.push_back(d["doctorName"].str());

    std::size_t found = 0, scanned = 0;
    double ours = qvbench::timeOf([&] { found += search.matches("lmh").size(); });
    double plain = qvbench::timeOf([&] {
        for (const auto& n : names) scanned += holdsIgnoringCase(n, "lmh");
    });
    std::printf(
        "one keystroke over 300 names: %.2f us, plain case-insensitive scan: %.2f us, ratio %.2fx "
        "(target within 3x)%s\n",
        ours, plain, ours / plain, found == 0 ? " [no match found]" : "");
    return scanned == static_cast<std::size_t>(-1);
}
