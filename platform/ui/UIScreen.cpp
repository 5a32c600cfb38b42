#include "platform/ui/UIScreen.h"

#include "platform/foundation/Settings.h"

namespace pf {

namespace {
double setting(const char* key, double fallback) {
    Value v = Settings::shared().value(key);
    double d = v.isNilOrNull() ? fallback : v.doubleValue();
    return d > 0 ? d : fallback;
}
}  // namespace

std::shared_ptr<UIScreen> UIScreen::mainScreen() {
    static auto screen = std::make_shared<UIScreen>();
    return screen;
}

CGRect UIScreen::bounds() const {
    return CGRectMake(0, 0, setting("screen.width", 320), setting("screen.height", 568));
}

CGRect UIScreen::applicationFrame() const {
    CGRect b = bounds();
    return CGRectMake(0, kStatusBarHeight, b.size.width, b.size.height - kStatusBarHeight);
}

double UIScreen::scale() const { return setting("screen.scale", 2); }

}  // namespace pf
