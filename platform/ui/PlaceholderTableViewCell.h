// The stand-in for a table cell class that is not built yet (a row view of a
// later subsystem). Registered in the class registry under the cell's name,
// it answers to that name, records what is set on it and performed on it
// (its initWithDict: and the record it was built from, say), and shows
// "<name> not built yet" with the text of the first record it was given
// (its "name" when it has one).
#pragma once

#include <string>

#include "platform/ui/PlaceholderRecord.h"
#include "platform/ui/UITableViewCell.h"

namespace pf {

class PlaceholderTableViewCell : public PlaceholderOf<UITableViewCell> {
public:
    explicit PlaceholderTableViewCell(std::string name);

    static void registerPlaceholder(const std::string& className);

    bool isKindOfClass(std::string_view n) const override {
        return n == "PlaceholderTableViewCell" || PlaceholderOf::isKindOfClass(n);
    }
    Value performSelector(std::string_view selector, const std::vector<Value>& args = {}) override;

protected:
    void inspect(Dict& node) const override;
};

}  // namespace pf
