/*
 * Finds doctors by a typed part of their name. The constructor turns each record into one Name, in
 * list order, and matches scans these with a plain substring test, so the index of a Name is also
 * the position of its record.
 */
#include "registration/DoctorSearch.h"

#include "platform/sdk/ChineseToPinyin.h"

namespace qv {

namespace {
// Changes only the bytes A to Z; the bytes of a UTF-8 Chinese character lie outside that range and
// pass unchanged.
std::string lowerLatin(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
bool containsText(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

DoctorSearch::DoctorSearch(const pf::Value& doctors) {
    names_.reserve(doctors.count());
    for (const pf::Value& d : doctors.arrayValue()) {
        Name n;
        std::string name = d["doctorName"].stringValue();
        n.chinese = pf::ChineseToPinyin::isIncludeChineseInString(name);
        n.lower = lowerLatin(name);
        // A name without Chinese characters keeps empty readings; matches never looks at them for
        // such a name.
        if (n.chinese) {
            auto reading = pf::ChineseToPinyin::readingOf(name);
            n.full = std::move(reading.full);
            n.initials = std::move(reading.initials);
        }
        // Added even when the name is empty: skipping one would shift the positions after it.
        names_.push_back(std::move(n));
    }
}

std::vector<std::size_t> DoctorSearch::matches(std::string_view text) const {
    std::vector<std::size_t> out;
    // An empty text is found in every string, so without this return every doctor would match.
    if (text.empty()) return out;
    std::string typed = lowerLatin(text);
    bool chinese = pf::ChineseToPinyin::isIncludeChineseInString(text);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const Name& n = names_[i];
        // "ZH" is lowered to "zh" and looked up in the readings of a Chinese name, but in the name
        // itself when that is Latin. Typed Chinese is looked up in the name in both cases.
        bool match = chinese || !n.chinese ? containsText(n.lower, typed)
                                           : containsText(n.full, typed) || containsText(n.initials, typed);
        if (match) out.push_back(i);
    }
    return out;
}

}  // namespace qv
