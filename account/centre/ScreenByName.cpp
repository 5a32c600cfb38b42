/*
 * Turns a class name and a property list into a pushed screen, or logs the name and returns null
 * before anything is pushed.
 */
#include "account/centre/ScreenByName.h"

#include "platform/foundation/Log.h"

namespace qv {

std::shared_ptr<pf::UIViewController> pushScreenNamed(const std::shared_ptr<pf::UINavigationController>& nav,
                                                      const std::string& className, const ScreenProperties& properties,
                                                      bool animated) {
    auto screen = pf::ClassRegistry::createAs<pf::UIViewController>(className);
    if (!screen || !nav) {
        pf::logLine("cannot open " + className);
        return nullptr;
    }
    // Set before the push, so the values are in place when the navigation controller takes the
    // screen.
    for (const auto& [key, value] : properties) screen->setValueForKey(value, key);
    nav->pushViewController(screen, animated);
    return screen;
}

}  // namespace qv
