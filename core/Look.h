// The application's colours and the screen's measures, in the words the
// screens are described in: "RGB(77, 187, 254)" is RGB(77, 187, 254),
// "grey 140" is grey(140), "screen width − 15" is screenWidth() - 15.
// The screen's size is read at each call (tests and the simulator may set
// another), so keep no copy of it in a static.
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/UIColor.h"

namespace qv {

// Red, green and blue out of 255, opaque.
pf::UIColor RGB(double red, double green, double blue);
// RGB(v, v, v).
pf::UIColor grey(double v);

// The application's blue, RGB(77, 187, 254): links, selected titles and
// tabs, the user's name.
pf::UIColor appBlue();
// The application's green, RGB(97, 202, 0): enabled and selected titles,
// the picker's bar, the pull-to-refresh clock.
pf::UIColor appGreen();

// The main screen in points (320 × 568 unless the settings say otherwise).
pf::CGRect screenBounds();
pf::CGFloat screenWidth();
pf::CGFloat screenHeight();

}  // namespace qv
