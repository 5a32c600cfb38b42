// The one text metric of the application: the same text, font and width
// give the same size everywhere (labels, buttons, rows sized from their
// text, the simulator's line breaks).
//
//   - a character of East Asian wide or full width (Chinese, Japanese,
//     Korean, full-width punctuation, most emoji) is as wide as the font size;
//   - a printable ASCII character is 0.55 of the size; a tab four of them;
//   - any other character 0.6 of the size; combining marks take no room;
//   - a line is 1.2 times the largest font size on it high, plus the line
//     spacing between lines;
//   - lines break at a line feed, and where a line would grow past the
//     width: after a blank, around a wide character, or else before the
//     character that does not fit. Trailing blanks take no room;
//   - a paragraph's head indent moves each of its lines right by that much
//     and leaves that much less of the width.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/NSAttributedString.h"

namespace pf {

class TextMetrics {
public:
    static constexpr CGFloat kUnlimited = std::numeric_limits<CGFloat>::infinity();

    struct Line {
        std::string text;  // without the line feed and the trailing blanks
        CGFloat width = 0;
        CGFloat height = 0;
        CGFloat indent = 0;  // the paragraph's head indent
    };

    static CGFloat characterWidth(char32_t c, CGFloat fontSize);
    // Width of the text on one line (line feeds ignored).
    static CGFloat widthOfText(std::string_view text, const UIFont& font);

    // The lines of the text laid out within maxWidth; at most maxLines
    // lines when maxLines > 0. Runs without a font use defaultFont.
    static std::vector<Line> lines(const NSAttributedString& text, const UIFont& defaultFont,
                                   CGFloat maxWidth = kUnlimited, int maxLines = 0);
    static std::vector<Line> lines(std::string_view text, const UIFont& font, CGFloat maxWidth = kUnlimited,
                                   int maxLines = 0);

    // The size the text needs within maxWidth (and maxLines). The empty text
    // needs no room.
    static CGSize sizeOfText(std::string_view text, const UIFont& font, CGFloat maxWidth = kUnlimited, int maxLines = 0,
                             CGFloat lineSpacing = 0);
    static CGSize sizeOfAttributedText(const NSAttributedString& text, const UIFont& defaultFont,
                                       CGFloat maxWidth = kUnlimited, int maxLines = 0);
    // The bounding size within a box, as the phone measures a text from its
    // line-fragment origin: lines that would pass the box's height are left
    // out, but one line is always counted.
    static CGSize boundingSize(std::string_view text, const UIFont& font, CGSize box, CGFloat lineSpacing = 0);
};

}  // namespace pf
