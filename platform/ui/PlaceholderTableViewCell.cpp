#include "platform/ui/PlaceholderTableViewCell.h"

#include "platform/ui/UILabel.h"

namespace pf {

PlaceholderTableViewCell::PlaceholderTableViewCell(std::string standsFor)
    : UITableViewCell(UITableViewCellStyle::Subtitle), name_(std::move(standsFor)) {
    textLabel()->setText(name_ + " not built yet");
    textLabel()->setTextColor(UIColor::grayColor());
}

void PlaceholderTableViewCell::registerPlaceholder(const std::string& className) {
    ClassRegistry::registerPlaceholder(className,
                                       [className] { return std::make_shared<PlaceholderTableViewCell>(className); });
}

void PlaceholderTableViewCell::setValueForKey(const Value& value, const std::string& key) {
    record_.recordValue(value, key);
}

Value PlaceholderTableViewCell::valueForKey(const std::string& key) const { return record_.value(key); }

Value PlaceholderTableViewCell::performSelector(std::string_view selector, const std::vector<Value>& args) {
    record_.recordSelector(selector, args);
    if (!args.empty() && detailTextLabel()->text().empty()) {
        const Value& first = args.front();
        detailTextLabel()->setText(first["name"].isString() ? first["name"].str() : first.stringValue());
    }
    return {};
}

void PlaceholderTableViewCell::inspect(Dict& node) const {
    UITableViewCell::inspect(node);
    record_.inspect(node);
}

}  // namespace pf
