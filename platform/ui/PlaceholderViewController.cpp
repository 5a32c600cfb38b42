#include "platform/ui/PlaceholderViewController.h"

#include "platform/ui/UILabel.h"

namespace pf {

PlaceholderViewController::PlaceholderViewController(std::string standsFor) : name_(std::move(standsFor)) {}

void PlaceholderViewController::registerPlaceholder(const std::string& className) {
    ClassRegistry::registerPlaceholder(className,
                                       [className] { return std::make_shared<PlaceholderViewController>(className); });
}

void PlaceholderViewController::setValueForKey(const Value& value, const std::string& key) {
    record_.recordValue(value, key);
    if (key == "title") setTitle(value.stringValue());
}

Value PlaceholderViewController::valueForKey(const std::string& key) const { return record_.value(key); }

Value PlaceholderViewController::performSelector(std::string_view selector, const std::vector<Value>& args) {
    record_.recordSelector(selector, args);
    return {};
}

void PlaceholderViewController::viewDidLoad() {
    view()->setBackgroundColor(UIColor::whiteColor());
    auto label = std::make_shared<UILabel>(view()->bounds());
    label->setText(name_ + "\nnot built yet");
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setTextColor(UIColor::grayColor());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view()->addSubview(label);
}

void PlaceholderViewController::inspect(Dict& node) const {
    UIViewController::inspect(node);
    record_.inspect(node);
}

}  // namespace pf
