// Fonts by name and size. The system font is named "System" (bold:
// "System-Bold"); every name is drawn and measured with the one typeface
// (Typeface), so measuring (TextMetrics) only needs the size. Fonts are
// immutable, so they are plain values here.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace pf {

struct UIFont {
    std::string fontName = "System";
    double pointSize = 17;
    bool bold = false;

    static UIFont systemFontOfSize(double size) { return {"System", size, false}; }
    static UIFont boldSystemFontOfSize(double size) { return {"System-Bold", size, true}; }
    // A named font; a name that ends in "Bold" or "-Bold..." counts as bold.
    static UIFont fontWithName(const std::string& name, double size);
    UIFont fontWithSize(double size) const { return {fontName, size, bold}; }

    std::string familyName() const;
    // The height of one line of text: the typeface's line at this size.
    double lineHeight() const;

    std::string description() const;  // "System-Bold 12"
    // {"name", "size", "bold"} for the inspector.
    Value toValue() const;
    friend bool operator==(const UIFont&, const UIFont&) = default;
};

}  // namespace pf
