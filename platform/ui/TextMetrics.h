// The one text metric of the application: the same text, font and width
// give the same size everywhere (labels, buttons, rows sized from their
// text, the simulator's lines).
//
//   - a text is as wide as the advances of the one typeface (Typeface),
//     shaped with its kerning, and of its emoji face for emoji, times the
//     font size; bold takes the room of the regular face; a line feed and
//     other control characters take none;
//   - a line is as high as the face's line (ascender, descender and gap)
//     at the largest font size on it, plus the line spacing between lines;
//   - lines break at a line feed, and where a line would grow past the
//     width: after a blank, around a wide character, or else inside the
//     word (after a solidus, between a number and its unit, or before the
//     character that does not fit), never inside a character a person sees
//     as one (an emoji sequence, a flag). No line starts with closing
//     punctuation (a straight quote closes after a word and before a blank,
//     a mark or the end) or ends with an opening one, and a paragraph's
//     last line is not one character alone while the line before can give
//     some up. Trailing blanks take no room;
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
        std::string text;      // without the line feed and the trailing blanks
        std::size_t from = 0;  // where the text starts and ends in the whole (bytes)
        std::size_t to = 0;
        CGFloat width = 0;
        CGFloat height = 0;
        CGFloat indent = 0;     // the paragraph's head indent
        bool ellipsis = false;  // cut short: the text ends with "…"
    };

    // Width of the text on one line (line feeds ignored).
    static CGFloat widthOfText(std::string_view text, const UIFont& font);

    // The lines of the text laid out within maxWidth; at most maxLines
    // lines when maxLines > 0. Runs without a font use defaultFont.
    static std::vector<Line> lines(const NSAttributedString& text, const UIFont& defaultFont,
                                   CGFloat maxWidth = kUnlimited, int maxLines = 0);
    static std::vector<Line> lines(std::string_view text, const UIFont& font, CGFloat maxWidth = kUnlimited,
                                   int maxLines = 0);

    // The lines as the phone draws them in a box maxWidth wide with at most
    // maxLines lines (0: any): where text is left over, or where one line
    // is wider than the box, the last line is cut short to end with "…"
    // within the width; in a box narrower than "…" alone it is empty.
    static std::vector<Line> drawnLines(const NSAttributedString& text, const UIFont& defaultFont, CGFloat maxWidth,
                                        int maxLines);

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
