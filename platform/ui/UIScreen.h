// The main screen: its size in points comes from the settings
// `screen.width` and `screen.height` (320 x 568 by default), its scale from
// `screen.scale`.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/ui/Geometry.h"

namespace pf {

class UIScreen : public NSObject {
    PF_CLASS(UIScreen, NSObject)
public:
    static std::shared_ptr<UIScreen> mainScreen();
    CGRect bounds() const;
    // The screen less the 20-point status bar.
    CGRect applicationFrame() const;
    double scale() const;
};

// The height of the status bar, the navigation bar and the tab bar.
inline constexpr CGFloat kStatusBarHeight = 20;
inline constexpr CGFloat kNavigationBarHeight = 44;
inline constexpr CGFloat kTabBarHeight = 49;

}  // namespace pf
