#include "platform/ui/TextMetrics.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>

#include "platform/ui/Typeface.h"

namespace pf {

namespace {
struct Glyph {
    std::uint32_t from;  // bytes in the whole text
    std::uint32_t to;
    char32_t c;
    CGFloat advance;  // on the line, kerning with the next included
    CGFloat alone;    // when the line ends with it
    CGFloat lineHeight;
    CGFloat size;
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

// The width of glyphs as one line: the last without its kerning.
CGFloat widthOf(const Glyph* first, std::size_t count) {
    CGFloat w = 0;
    for (std::size_t i = 0; i < count; ++i) w += i + 1 < count ? first[i].advance : first[i].alone;
    return w;
}

TextMetrics::Line finish(std::string_view whole, const std::vector<Glyph>& glyphs, std::size_t begin, std::size_t endAt,
                         CGFloat defaultHeight, std::size_t emptyAt) {
    TextMetrics::Line line;
    std::size_t end = endAt;
    while (end > begin && isBlank(glyphs[end - 1].c)) --end;
    line.height = begin == endAt ? defaultHeight : 0;
    for (std::size_t i = begin; i < endAt; ++i) line.height = std::max(line.height, glyphs[i].lineHeight);
    if (end > begin) {
        line.from = glyphs[begin].from, line.to = glyphs[end - 1].to;
        line.text.assign(whole.substr(line.from, line.to - line.from));
        line.width = widthOf(glyphs.data() + begin, end - begin);
    } else {
        line.from = line.to = begin < endAt ? glyphs[begin].from : emptyAt;
    }
    return line;
}

// The glyphs of the text, run by run, with each run's font.
void glyphsOf(const NSAttributedString& text, const UIFont& defaultFont, std::vector<Glyph>& out,
              std::vector<CGFloat>& indents) {
    const std::string& s = text.string();
    const Typeface& face = Typeface::shared();
    std::size_t byte = 0, unit = 0;
    auto takeRun = [&](std::size_t unitsEnd, const TextAttributes& attributes) {
        std::size_t from = byte;
        std::size_t u = unit;
        while (byte < s.size() && u < unitsEnd) {
            auto lead = static_cast<unsigned char>(s[byte]);
            std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            u += len == 4 ? 2 : 1;
            byte = std::min(s.size(), byte + len);
        }
        unit = u;
        if (byte == from) return;
        const UIFont& font = attributes.font ? *attributes.font : defaultFont;
        const CGFloat size = font.pointSize, height = font.lineHeight();
        const CGFloat indent = attributes.headIndent.value_or(0);
        auto advances = face.advances(std::string_view(s).substr(from, byte - from));
        const auto& all = *advances;
        for (std::size_t i = 0; i < all.size(); ++i) {
            auto at = static_cast<std::uint32_t>(from + all[i].offset);
            auto next = static_cast<std::uint32_t>(i + 1 < all.size() ? from + all[i + 1].offset : byte);
            out.push_back({at, next, all[i].c, all[i].advance * size, all[i].alone * size, height, size});
            indents.push_back(indent);
        }
    };
    if (text.runs().empty()) {
        takeRun(text.length(), {});
        return;
    }
    for (const auto& run : text.runs()) takeRun(run.range.location + run.range.length, run.attributes);
}
}  // namespace

CGFloat TextMetrics::widthOfText(std::string_view text, const UIFont& font) {
    return Typeface::shared().width(text) * font.pointSize;
}

std::vector<TextMetrics::Line> TextMetrics::lines(const NSAttributedString& text, const UIFont& defaultFont,
                                                  CGFloat maxWidth, int maxLines) {
    std::vector<Glyph> glyphs;
    std::vector<CGFloat> indents;
    glyphsOf(text, defaultFont, glyphs, indents);
    const std::string_view whole = text.string();

    std::vector<Line> out;
    auto limitReached = [&] { return maxLines > 0 && static_cast<int>(out.size()) >= maxLines; };
    // The indent of the line under way: its paragraph's, taken at its first
    // character.
    std::optional<CGFloat> indent;
    auto push = [&](std::size_t begin, std::size_t end, std::size_t emptyAt) {
        if (limitReached()) return;
        out.push_back(finish(whole, glyphs, begin, end, defaultFont.lineHeight(), emptyAt));
        out.back().indent = indent.value_or(0);
    };

    std::size_t begin = 0;  // the line under way: glyphs[begin, i)
    CGFloat width = 0;      // its glyphs' advances
    bool pendingBreak = false;
    for (std::size_t i = 0; i < glyphs.size() && !limitReached(); ++i) {
        const Glyph& g = glyphs[i];
        if (g.c == '\n') {
            if (!indent) indent = indents[i];
            push(begin, i, g.from);
            begin = i + 1, width = 0;
            indent.reset();
            pendingBreak = true;
            continue;
        }
        pendingBreak = false;
        if (!indent) indent = indents[i];
        if (i > begin && !isBlank(g.c) && width + g.alone > maxWidth - *indent + 1e-9) {
            // Break at the last opportunity on the line, else before g.
            std::size_t cut = i;
            for (std::size_t k = i; k-- > begin;) {
                if (breakBetween(glyphs[k], glyphs[k + 1])) {
                    cut = k + 1;
                    break;
                }
            }
            push(begin, cut, glyphs[cut].from);
            begin = cut;
            width = 0;
            for (std::size_t k = begin; k < i; ++k) width += glyphs[k].advance;
        }
        width += g.advance;
    }
    if (!limitReached() && (begin < glyphs.size() || pendingBreak)) push(begin, glyphs.size(), whole.size());
    return out;
}

std::vector<TextMetrics::Line> TextMetrics::lines(std::string_view text, const UIFont& font, CGFloat maxWidth,
                                                  int maxLines) {
    return lines(NSAttributedString(std::string(text)), font, maxWidth, maxLines);
}

std::vector<TextMetrics::Line> TextMetrics::drawnLines(const NSAttributedString& text, const UIFont& defaultFont,
                                                       CGFloat maxWidth, int maxLines) {
    // One line takes the whole text on it, to be cut where the box ends.
    auto out = lines(text, defaultFont, maxLines == 1 ? kUnlimited : maxWidth, maxLines);
    if (out.empty()) return out;
    Line& last = out.back();
    std::string_view whole = text.string();
    std::size_t rest = last.to;
    while (rest < whole.size() && (whole[rest] == ' ' || whole[rest] == '\t' || whole[rest] == '\n')) ++rest;
    bool more = rest < whole.size();
    if (!more && last.indent + last.width <= maxWidth + 1e-9) return out;

    // Characters come off the end until the line and "…" fit; the "…" is
    // in the last character's font.
    std::vector<Glyph> glyphs;
    std::vector<CGFloat> indents;
    glyphsOf(text, defaultFont, glyphs, indents);
    std::size_t begin = 0, end = 0;
    while (begin < glyphs.size() && glyphs[begin].from < last.from) ++begin;
    end = begin;
    while (end < glyphs.size() && glyphs[end].to <= last.to) ++end;
    const char* kEllipsis = "\u2026";
    while (true) {
        std::size_t kept = end;
        while (kept > begin && isBlank(glyphs[kept - 1].c)) --kept;
        CGFloat size = kept > begin ? glyphs[kept - 1].size : defaultFont.pointSize;
        CGFloat w = kept > begin ? widthOf(glyphs.data() + begin, kept - begin) : 0;
        w += Typeface::shared().width(kEllipsis) * size;
        if (last.indent + w > maxWidth + 1e-9 && kept == begin) {
            // Not even "…" fits: the line draws nothing, as the phone's
            // truncation then gives no line at all.
            last.to = last.from;
            last.text.clear();
            last.width = 0;
            return out;
        }
        if (last.indent + w <= maxWidth + 1e-9) {
            last.to = kept > begin ? glyphs[kept - 1].to : last.from;
            last.text.assign(whole.substr(last.from, last.to - last.from));
            last.text += kEllipsis;
            last.width = w;
            last.ellipsis = true;
            return out;
        }
        end = kept - 1;
    }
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
