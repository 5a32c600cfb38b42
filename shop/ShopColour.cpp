#include "shop/ShopColour.h"

#include <cstdlib>

namespace qv {

std::optional<pf::UIColor> colorFromHex(const std::string& hex, double alpha) {
    if (hex.size() < 6) return std::nullopt;
    auto pair = [&](std::size_t at) {
        // Like a scanner: a pair that is not hexadecimal reads as far as it goes.
        std::string digits = hex.substr(at, 2);
        return static_cast<double>(std::strtoul(digits.c_str(), nullptr, 16));
    };
    return pf::UIColor::colorWithRed(pair(0) / 255, pair(2) / 255, pair(4) / 255, alpha);
}

pf::UIColor hexColour(const std::string& hex) { return colorFromHex(hex, 1).value_or(pf::UIColor::blackColor()); }

}  // namespace qv
