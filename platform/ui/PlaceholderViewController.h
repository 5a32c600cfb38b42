// The stand-in for a screen that is not built yet. Registered in the class
// registry under the screen's name, it answers to that name
// (className, isKindOfClass), records every property set on it through
// key-value coding and every operation performed on it by selector, and
// shows "<name> not built yet". Registering the real screen later replaces
// it; no caller changes.
#pragma once

#include <string>

#include "platform/ui/PlaceholderRecord.h"
#include "platform/ui/UIViewController.h"

namespace pf {

class PlaceholderViewController : public PlaceholderOf<UIViewController> {
public:
    explicit PlaceholderViewController(std::string standsFor) : PlaceholderOf(std::move(standsFor)) {}

    // Registers a placeholder for the class name (a real class registered
    // under the name wins, whatever the order).
    static void registerPlaceholder(const std::string& className);

    bool isKindOfClass(std::string_view n) const override {
        return n == "PlaceholderViewController" || PlaceholderOf::isKindOfClass(n);
    }
    void setValueForKey(const Value& value, const std::string& key) override;

    void viewDidLoad() override;

protected:
    void inspect(Dict& node) const override;
};

}  // namespace pf
