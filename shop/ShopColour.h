// The shop's colours given as six hexadecimal digits "RRGGBB" (either
// case): red, green and blue are the first, second and third pair over 255.
// A text shorter than six characters gives no colour.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/UIColor.h"

namespace qv {

std::optional<pf::UIColor> colorFromHex(const std::string& hex, double alpha);
// The same, black when the text gives no colour (the shop's own texts always do).
pf::UIColor hexColour(const std::string& hex);

}  // namespace qv
