/*
 * Derives a font's weight and family from its name by plain text search, and its line height by
 * scaling the shared typeface.
 */
#include "platform/ui/UIFont.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Typeface.h"

namespace pf {

// Case-sensitive and matched anywhere in the name: "Semibold" counts as bold, "BOLD" does not.
UIFont UIFont::fontWithName(const std::string& name, double size) {
    return {name, size, contains(name, "Bold") || contains(name, "bold")};
}

double UIFont::lineHeight() const { return pointSize * Typeface::shared().lineHeight(); }

// Cuts at the first dash: "System-Bold" gives "System".
std::string UIFont::familyName() const {
    auto dash = fontName.find('-');
    return dash == std::string::npos ? fontName : fontName.substr(0, dash);
}

Value UIFont::toValue() const { return Value::dict({{"name", fontName}, {"size", pointSize}, {"bold", bold}}); }

std::string UIFont::description() const { return fontName + " " + describeNumber(pointSize); }

}  // namespace pf
