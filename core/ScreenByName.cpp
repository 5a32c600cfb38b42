/*
 * Opens a screen from its class name and a list of properties. The push and present functions both
 * build the screen through screenNamed and then hand it to the navigation controller or the
 * presenter. Failure is logged once, where it is found, and travels back as nullptr.
 */
#include "core/ScreenByName.h"

#include "platform/foundation/Log.h"

namespace qv {

std::shared_ptr<pf::UIViewController> screenNamed(const std::string& className, const ScreenProperties& properties) {
    auto screen = pf::ClassRegistry::createAs<pf::UIViewController>(className);
    if (!screen) {
        pf::logLine("cannot open " + className);
        return nullptr;
    }
    // Properties are set before the screen is pushed or presented. A key listed twice is set
    // twice, the later value last.
    for (const auto& [key, value] : properties) screen->setValueForKey(value, key);
    return screen;
}

std::shared_ptr<pf::UIViewController> pushScreenNamed(const std::shared_ptr<pf::UINavigationController>& nav,
                                                      const std::string& className, const ScreenProperties& properties,
                                                      bool animated) {
    // Checked before the screen is made, so no object is created that could not be shown.
    if (!nav) {
        pf::logLine("cannot open " + className + ": no navigation controller");
        return nullptr;
    }
    auto screen = screenNamed(className, properties);
    if (screen) nav->pushViewController(screen, animated);
    return screen;
}

std::shared_ptr<pf::UIViewController> presentScreenNamed(pf::UIViewController& presenter, const std::string& className,
                                                         const ScreenProperties& properties, bool animated) {
    auto screen = screenNamed(className, properties);
    if (screen) presenter.presentViewController(screen, animated);
    return screen;
}

}  // namespace qv
