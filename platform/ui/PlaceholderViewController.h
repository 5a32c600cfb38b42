// The stand-in for a screen that is not built yet. Registered in the class
// registry under the screen's name, it answers to that name
// (className, isKindOfClass), records every property set on it through
// key-value coding and every operation performed on it by selector, and
// shows "<name> not built yet". Registering the real screen later replaces
// it; no caller changes.
#pragma once

#include <string>

#include "platform/ui/UIViewController.h"

namespace pf {

class PlaceholderViewController : public UIViewController {
public:
    explicit PlaceholderViewController(std::string standsFor);

    // Registers a placeholder for the class name (a real class registered
    // under the name wins, whatever the order).
    static void registerPlaceholder(const std::string& className);

    const std::string& standsFor() const { return name_; }
    const char* className() const override { return name_.c_str(); }
    bool isKindOfClass(std::string_view n) const override {
        return n == name_ || n == "PlaceholderViewController" || UIViewController::isKindOfClass(n);
    }

    void setValueForKey(const Value& value, const std::string& key) override;
    Value valueForKey(const std::string& key) const override;
    bool respondsToSelector(std::string_view) const override { return true; }
    Value performSelector(std::string_view selector, const std::vector<Value>& args = {}) override;

    // Properties set, in order of first setting, with their last value.
    const Dict& recordedValues() const { return values_; }
    // {"selector", "arguments"} for each operation performed.
    const Array& performedSelectors() const { return performed_; }

    void viewDidLoad() override;
    void inspect(Dict& node) const override;

private:
    std::string name_;
    Dict values_;
    Array performed_;
};

}  // namespace pf
