/*
 * Layers optional text attributes over one another and exports them as a dictionary. The members
 * are handled one by one in both merging and export, so a new attribute needs its own line in
 * each.
 */
#include "platform/ui/TextAttributes.h"

namespace pf {

TextAttributes TextAttributes::merged(const TextAttributes& over) const {
    TextAttributes r = *this;
    if (over.font) r.font = over.font;
    if (over.foregroundColor) r.foregroundColor = over.foregroundColor;
    if (over.backgroundColor) r.backgroundColor = over.backgroundColor;
    if (over.lineSpacing) r.lineSpacing = over.lineSpacing;
    if (over.alignment) r.alignment = over.alignment;
    if (over.headIndent) r.headIndent = over.headIndent;
    // An underline explicitly set to None counts as set, so it replaces an inherited Single; only
    // an unset one lets it through.
    if (over.underline) r.underline = over.underline;
    if (over.strikethrough) r.strikethrough = over.strikethrough;
    return r;
}

const char* NSTextAlignmentName(NSTextAlignment a) {
    switch (a) {
        case NSTextAlignment::Center:
            return "center";
        case NSTextAlignment::Right:
            return "right";
        case NSTextAlignment::Justified:
            return "justified";
        case NSTextAlignment::Natural:
            return "natural";
        // Left lands here, as does any value outside the enum.
        default:
            return "left";
    }
}

Dict TextAttributes::toDict() const {
    Dict d;
    if (font) d.set("font", font->toValue());
    if (foregroundColor) d.set("color", foregroundColor->description());
    if (backgroundColor) d.set("backgroundColor", backgroundColor->description());
    if (lineSpacing) d.set("lineSpacing", *lineSpacing);
    if (alignment) d.set("alignment", NSTextAlignmentName(*alignment));
    if (headIndent) d.set("headIndent", *headIndent);
    if (underline && *underline != NSUnderlineStyle::None) d.set("underline", true);
    if (strikethrough && *strikethrough != NSUnderlineStyle::None) d.set("strikethrough", true);
    return d;
}

// Compares against a default-constructed value, so an underline set to None makes this false
// although toDict writes nothing for it.
bool TextAttributes::empty() const { return *this == TextAttributes{}; }

}  // namespace pf
