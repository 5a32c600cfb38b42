/*
 * Makes derived colours as copies, and defines how colours print and compare.
 */
#include "platform/ui/UIColor.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Value.h"
#include "platform/ui/UIImage.h"

namespace pf {

UIColor UIColor::colorWithPatternImage(std::shared_ptr<UIImage> image) {
    UIColor c{0, 0, 0, 1, std::move(image)};
    return c;
}

UIColor UIColor::colorWithAlphaComponent(double a) const {
    UIColor c = *this;
    c.alpha = a;
    return c;
}

std::string UIColor::description() const {
    if (patternImage) return "pattern(" + patternImage->description() + ")";
    // Values outside 0 to 1 are clamped first, then rounded: 0.5 gives 127.5 and prints as 128.
    auto c = [](double v) { return std::to_string(static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255))); };
    return "rgba(" + c(red) + "," + c(green) + "," + c(blue) + "," + describeNumber(std::round(alpha * 1000) / 1000) +
           ")";
}

bool operator==(const UIColor& a, const UIColor& b) {
    constexpr double eps = 1e-9;
    // Components may differ by less than 1e-9, which absorbs rounding in divisions such as 98 /
    // 255; pattern images must be the same object, not merely look alike.
    return std::fabs(a.red - b.red) < eps && std::fabs(a.green - b.green) < eps && std::fabs(a.blue - b.blue) < eps &&
           std::fabs(a.alpha - b.alpha) < eps && a.patternImage == b.patternImage;
}

}  // namespace pf
