#include "platform/ui/TextMetrics.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <optional>

namespace pf {

namespace {
struct Glyph {
    std::string bytes;
    char32_t c;
    CGFloat width;
    CGFloat lineHeight;
};

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool isWide(char32_t c) {
    int w = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return w == U_EA_WIDE || w == U_EA_FULLWIDTH;
}

// Break allowed between glyph a and the glyph b that follows it.
bool breakBetween(const Glyph& a, const Glyph& b) {
    if (isBlank(a.c)) return !isBlank(b.c);
    return isWide(a.c) || isWide(b.c);
}

template <class F>
void forEachCodePoint(std::string_view s, F&& f) {
    std::int32_t i = 0, n = static_cast<std::int32_t>(s.size());
    while (i < n) {
        std::int32_t start = i;
        UChar32 c;
        U8_NEXT(s.data(), i, n, c);
        if (c < 0) c = 0xFFFD;
        f(static_cast<char32_t>(c), s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
}

TextMetrics::Line finish(const std::vector<Glyph>& glyphs, CGFloat defaultHeight) {
    TextMetrics::Line line;
    std::size_t end = glyphs.size();
    while (end > 0 && isBlank(glyphs[end - 1].c)) --end;
    line.height = glyphs.empty() ? defaultHeight : 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        line.height = std::max(line.height, glyphs[i].lineHeight);
        if (i < end) line.text += glyphs[i].bytes, line.width += glyphs[i].width;
    }
    return line;
}
}  // namespace

CGFloat TextMetrics::characterWidth(char32_t c, CGFloat size) {
    if (c == '\t') return 4 * 0.55 * size;
    if (c < 0x20 || c == 0x7F) return 0;
    if (c < 0x7F) return 0.55 * size;
    int type = u_charType(static_cast<UChar32>(c));
    if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR) return 0;
    if (c >= 0xFE00 && c <= 0xFE0F) return 0;  // variation selectors
    return isWide(c) ? size : 0.6 * size;
}

CGFloat TextMetrics::widthOfText(std::string_view text, const UIFont& font) {
    CGFloat w = 0;
    forEachCodePoint(text, [&](char32_t c, std::string_view) {
        if (c != '\n' && c != '\r') w += characterWidth(c, font.pointSize);
    });
    return w;
}

std::vector<TextMetrics::Line> TextMetrics::lines(const NSAttributedString& text, const UIFont& defaultFont,
                                                  CGFloat maxWidth, int maxLines) {
    std::vector<Line> out;
    std::vector<Glyph> current;
    CGFloat width = 0;
    auto limitReached = [&] { return maxLines > 0 && static_cast<int>(out.size()) >= maxLines; };
    // The indent of the line under way: its paragraph's, taken at its first
    // character.
    std::optional<CGFloat> indent;
    auto push = [&](std::vector<Glyph> glyphs) {
        if (limitReached()) return;
        out.push_back(finish(glyphs, defaultFont.lineHeight()));
        out.back().indent = indent.value_or(0);
    };

    std::size_t unit = 0;  // UTF-16 position, for the run's attributes
    bool pendingBreak = false;
    forEachCodePoint(text.string(), [&](char32_t c, std::string_view bytes) {
        TextAttributes attributes = text.attributesAtIndex(unit);
        UIFont font = attributes.font.value_or(defaultFont);
        unit += c > 0xFFFF ? 2 : 1;
        if (limitReached()) return;
        if (c == '\n') {
            if (!indent) indent = attributes.headIndent.value_or(0);
            push(std::move(current));
            current.clear(), width = 0;
            indent.reset();
            pendingBreak = true;
            return;
        }
        pendingBreak = false;
        if (!indent) indent = attributes.headIndent.value_or(0);
        Glyph g{std::string(bytes), c, characterWidth(c, font.pointSize), font.lineHeight()};
        if (!current.empty() && !isBlank(c) && width + g.width > maxWidth - *indent + 1e-9) {
            // Break at the last opportunity on the line, else before g.
            std::size_t cut = current.size();
            for (std::size_t i = current.size(); i-- > 0;) {
                const Glyph& next = i + 1 < current.size() ? current[i + 1] : g;
                if (breakBetween(current[i], next)) {
                    cut = i + 1;
                    break;
                }
            }
            std::vector<Glyph> rest(current.begin() + static_cast<long>(cut), current.end());
            current.resize(cut);
            push(std::move(current));
            current = std::move(rest);
            width = 0;
            for (const auto& r : current) width += r.width;
        }
        width += g.width;
        current.push_back(std::move(g));
    });
    if (!current.empty() || pendingBreak) push(std::move(current));
    return out;
}

std::vector<TextMetrics::Line> TextMetrics::lines(std::string_view text, const UIFont& font, CGFloat maxWidth,
                                                  int maxLines) {
    return lines(NSAttributedString(std::string(text)), font, maxWidth, maxLines);
}

namespace {
CGSize sizeOfLines(const std::vector<TextMetrics::Line>& lines, CGFloat lineSpacing) {
    CGSize s;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        s.width = std::max(s.width, lines[i].indent + lines[i].width);
        s.height += lines[i].height + (i > 0 ? lineSpacing : 0);
    }
    return s;
}
}  // namespace

CGSize TextMetrics::sizeOfText(std::string_view text, const UIFont& font, CGFloat maxWidth, int maxLines,
                               CGFloat lineSpacing) {
    if (text.empty()) return CGSizeZero;
    return sizeOfLines(lines(text, font, maxWidth, maxLines), lineSpacing);
}

CGSize TextMetrics::sizeOfAttributedText(const NSAttributedString& text, const UIFont& defaultFont, CGFloat maxWidth,
                                         int maxLines) {
    if (text.length() == 0) return CGSizeZero;
    CGFloat spacing = text.runs().empty() ? 0 : text.runs().front().attributes.lineSpacing.value_or(0);
    return sizeOfLines(lines(text, defaultFont, maxWidth, maxLines), spacing);
}

CGSize TextMetrics::boundingSize(std::string_view text, const UIFont& font, CGSize box, CGFloat lineSpacing) {
    if (text.empty()) return CGSizeZero;
    auto all = lines(text, font, box.width > 0 ? box.width : kUnlimited);
    std::vector<Line> kept;
    CGFloat h = 0;
    for (auto& l : all) {
        CGFloat next = h + (kept.empty() ? 0 : lineSpacing) + l.height;
        if (!kept.empty() && box.height > 0 && next > box.height + 1e-9) break;
        h = next;
        kept.push_back(std::move(l));
    }
    return sizeOfLines(kept, lineSpacing);
}

}  // namespace pf
