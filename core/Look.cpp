/*
 * Builds the shared colours from parts out of 255 and measures the main screen; width and height
 * both go through screenBounds, so they follow its current size.
 */
#include "core/Look.h"

#include "platform/ui/UIScreen.h"

namespace qv {

pf::UIColor RGB(double red, double green, double blue) { return pf::UIColor::rgb255(red, green, blue); }
pf::UIColor grey(double v) { return RGB(v, v, v); }

pf::UIColor appBlue() { return RGB(77, 187, 254); }
pf::UIColor appGreen() { return RGB(97, 202, 0); }

pf::CGRect screenBounds() { return pf::UIScreen::mainScreen()->bounds(); }
pf::CGFloat screenWidth() { return screenBounds().size.width; }
pf::CGFloat screenHeight() { return screenBounds().size.height; }

}  // namespace qv
