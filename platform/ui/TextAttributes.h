// The attributes of a run of text: font, colours, paragraph settings and
// lines. Unset members take the value of the text's owner (a label's font,
// a bar's default title colour).
#pragma once

#include <optional>

#include "platform/foundation/Value.h"

#include "platform/ui/UIColor.h"
#include "platform/ui/UIFont.h"

namespace pf {

enum class NSTextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };
enum class NSLineBreakMode {
    ByWordWrapping = 0,
    ByCharWrapping,
    ByClipping,
    ByTruncatingHead,
    ByTruncatingTail,
    ByTruncatingMiddle
};
enum class NSUnderlineStyle { None = 0, Single = 1, Thick = 2, Double = 9 };

const char* NSTextAlignmentName(NSTextAlignment a);  // "left", "center", ...

struct TextAttributes {
    std::optional<UIFont> font;                 // NSFontAttributeName
    std::optional<UIColor> foregroundColor;     // NSForegroundColorAttributeName
    std::optional<UIColor> backgroundColor;     // NSBackgroundColorAttributeName
    std::optional<double> lineSpacing;          // of the paragraph style
    std::optional<NSTextAlignment> alignment;   // of the paragraph style
    std::optional<double> headIndent;           // of the paragraph style: each line's left indent
    std::optional<NSUnderlineStyle> underline;  // NSUnderlineStyleAttributeName
    std::optional<NSUnderlineStyle> strikethrough;

    // These attributes with every member that `over` sets replaced by it.
    TextAttributes merged(const TextAttributes& over) const;
    bool empty() const;
    // The members set, for the inspector.
    Dict toDict() const;
    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

}  // namespace pf
