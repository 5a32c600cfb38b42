// A row's or an item's place in a sectioned list. A plain value here: it is
// compared, ordered and copied, never shared.
#pragma once

#include <cstdint>
#include <string>

namespace pf {

struct NSIndexPath {
    std::int64_t section = 0;
    std::int64_t row = 0;  // the item, for collection views

    static NSIndexPath indexPathForRow(std::int64_t row, std::int64_t section) { return {section, row}; }
    static NSIndexPath indexPathForItem(std::int64_t item, std::int64_t section) { return {section, item}; }
    std::int64_t item() const { return row; }

    friend bool operator==(const NSIndexPath&, const NSIndexPath&) = default;
    friend auto operator<=>(const NSIndexPath&, const NSIndexPath&) = default;
    std::string description() const { return "{" + std::to_string(section) + ", " + std::to_string(row) + "}"; }
};

}  // namespace pf
