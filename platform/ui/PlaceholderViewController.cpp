#include "platform/ui/PlaceholderViewController.h"

#include "platform/ui/UILabel.h"

namespace pf {

PlaceholderViewController::PlaceholderViewController(std::string standsFor) : name_(std::move(standsFor)) {}

void PlaceholderViewController::registerPlaceholder(const std::string& className) {
    ClassRegistry::registerPlaceholder(className,
                                       [className] { return std::make_shared<PlaceholderViewController>(className); });
}

void PlaceholderViewController::setValueForKey(const Value& value, const std::string& key) {
    values_.set(key, value.isNil() ? Value::null() : value);
    if (key == "title") setTitle(value.stringValue());
}

Value PlaceholderViewController::valueForKey(const std::string& key) const {
    const Value* v = values_.find(key);
    return v && !v->isNull() ? *v : Value();
}

Value PlaceholderViewController::performSelector(std::string_view selector, const std::vector<Value>& args) {
    Value a = Value::array();
    for (const auto& v : args) a.addObject(v);
    performed_.push_back(Value::dict({{"selector", std::string(selector)}, {"arguments", a}}));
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
    node.set("placeholder", true);
    node.set("recordedValues", Value(values_));
    node.set("performedSelectors", Value(performed_));
}

}  // namespace pf
