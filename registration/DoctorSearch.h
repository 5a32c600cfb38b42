// The doctor list's search by name: a typed text without Chinese characters
// finds names whose full pinyin or pinyin initials hold it (Latin names:
// the name itself); a text with Chinese characters finds names that hold it.
// Comparisons ignore the case of Latin letters. Each name's readings are
// made once, when the list is given, so a keystroke only scans.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace qv {

class DoctorSearch {
public:
    DoctorSearch() = default;
    // The records' doctorName texts are read now.
    explicit DoctorSearch(const pf::Value& doctors);

    // Positions of the matching records, in list order, each once; none for
    // an empty text.
    std::vector<std::size_t> matches(std::string_view text) const;

private:
    struct Name {
        bool chinese = false;
        std::string lower;     // the name, Latin letters in lower case
        std::string full;      // its full pinyin
        std::string initials;  // its pinyin initials
    };
    std::vector<Name> names_;
};

}  // namespace qv
