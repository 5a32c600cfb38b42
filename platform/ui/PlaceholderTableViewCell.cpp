/*
 * A table cell that says its class is not built yet, records through PlaceholderOf what is done to
 * it, and shows a hint of the first data it receives.
 */
#include "platform/ui/PlaceholderTableViewCell.h"

#include "platform/ui/UILabel.h"

namespace pf {

PlaceholderTableViewCell::PlaceholderTableViewCell(std::string name)
    : PlaceholderOf(std::move(name), UITableViewCellStyle::Subtitle) {
    textLabel()->setText(standsFor() + " not built yet");
    textLabel()->setTextColor(UIColor::grayColor());
}

void PlaceholderTableViewCell::registerPlaceholder(const std::string& className) {
    // The factory captures the name by value, as it outlives this call.
    ClassRegistry::registerPlaceholder(className,
                                       [className] { return std::make_shared<PlaceholderTableViewCell>(className); });
}

Value PlaceholderTableViewCell::performSelector(std::string_view selector, const std::vector<Value>& args) {
    PlaceholderOf::performSelector(selector, args);
    // Once the detail line has text, later calls are only recorded. A string under "name" is
    // preferred to the argument's own stringValue.
    if (!args.empty() && detailTextLabel()->text().empty()) {
        const Value& first = args.front();
        detailTextLabel()->setText(first["name"].isString() ? first["name"].str() : first.stringValue());
    }
    return {};
}

void PlaceholderTableViewCell::inspect(Dict& node) const {
    UITableViewCell::inspect(node);
    inspectRecord(node);
}

}  // namespace pf
