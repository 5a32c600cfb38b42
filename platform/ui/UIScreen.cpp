/*
 * Answers the screen's size and scale from the settings, with defaults, through a cache kept per
 * thread.
 */
#include "platform/ui/UIScreen.h"

#include <cstdint>

#include "platform/foundation/Settings.h"

namespace pf {

namespace {
// A missing, zero or negative setting gives the fallback, so a size or scale is never 0 or less.
double setting(const char* key, double fallback) {
    Value v = Settings::shared().value(key);
    double d = v.isNilOrNull() ? fallback : v.doubleValue();
    return d > 0 ? d : fallback;
}

// Layouts ask for the screen's size many times a frame: the three settings
// are read again only after the settings change.
struct Measures {
    std::uint64_t generation = 0;
    bool read = false;
    double width = 0, height = 0, scale = 0;
};

const Measures& measures() {
    thread_local Measures m;
    std::uint64_t now = Settings::shared().generation();
    // The read flag forces the first load even when the settings' generation equals the initial 0.
    if (!m.read || m.generation != now) {
        m.width = setting("screen.width", 320);
        m.height = setting("screen.height", 568);
        m.scale = setting("screen.scale", 2);
        // Stores the generation taken before the reads, not a fresh one, so a change counted in
        // between makes the next call read again.
        m.generation = now;
        m.read = true;
    }
    return m;
}
}  // namespace

std::shared_ptr<UIScreen> UIScreen::mainScreen() {
    static auto screen = std::make_shared<UIScreen>();
    return screen;
}

CGRect UIScreen::bounds() const {
    const Measures& m = measures();
    return CGRectMake(0, 0, m.width, m.height);
}

CGRect UIScreen::applicationFrame() const {
    CGRect b = bounds();
    return CGRectMake(0, kStatusBarHeight, b.size.width, b.size.height - kStatusBarHeight);
}

double UIScreen::scale() const { return measures().scale; }

}  // namespace pf
