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

class PlaceholderTableViewCell : public UITableViewCell {
public:
    explicit PlaceholderTableViewCell(std::string standsFor);

    static void registerPlaceholder(const std::string& className);

    const std::string& standsFor() const { return name_; }
    const char* className() const override { return name_.c_str(); }
    bool isKindOfClass(std::string_view n) const override {
        return n == name_ || n == "PlaceholderTableViewCell" || UITableViewCell::isKindOfClass(n);
    }

    void setValueForKey(const Value& value, const std::string& key) override;
    Value valueForKey(const std::string& key) const override;
    bool respondsToSelector(std::string_view) const override { return true; }
    Value performSelector(std::string_view selector, const std::vector<Value>& args = {}) override;

    const Dict& recordedValues() const { return record_.values(); }
    const Array& performedSelectors() const { return record_.performed(); }

    void inspect(Dict& node) const override;

private:
    std::string name_;
    PlaceholderRecord record_;
};

}  // namespace pf
