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
    bool pairedQuote;  // a straight double quote after an odd number of them in its paragraph
};

constexpr const char* kEllipsis = "\u2026";

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool isWide(char32_t c) {
    int w = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return w == U_EA_WIDE || w == U_EA_FULLWIDTH;
}

// What never starts a line: closing brackets and quotes, the stops and
// marks that follow a word (，。、；：？！), the ellipsis.
bool closes(char32_t c) {
    switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK)) {
        case U_LB_CLOSE_PUNCTUATION:
        case U_LB_CLOSE_PARENTHESIS:
        case U_LB_EXCLAMATION:
        case U_LB_INFIX_NUMERIC:
        case U_LB_NONSTARTER:
        case U_LB_INSEPARABLE:
            return true;
        default:
            return u_charType(static_cast<UChar32>(c)) == U_FINAL_PUNCTUATION;
    }
}

// What never ends a line: opening brackets and quotes.
bool opens(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK) == U_LB_OPEN_PUNCTUATION ||
           u_charType(static_cast<UChar32>(c)) == U_INITIAL_PUNCTUATION;
}

bool isDash(char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK) == U_LB_BREAK_BOTH; }

bool isStraightQuote(char32_t c) { return c == '"' || c == '\''; }

enum class QuoteSide { Neither, Opens, Closes };

// Which side a straight quote stands on, told by its neighbours (0: the
// start or end of the text): after a word and before a blank, a mark or the
// end it closes; before a word after a blank, an opening mark or the start
// it opens. Between two words a double quote is the first or the second of
// its pair; a single one there is an apostrophe.
QuoteSide quoteSide(const Glyph& q, char32_t before, char32_t after) {
    auto open = [](char32_t c) { return c == 0 || c == '\n' || isBlank(c) || opens(c); };
    auto shut = [](char32_t c) {
        return c == 0 || c == '\n' || isBlank(c) || closes(c) || u_ispunct(static_cast<UChar32>(c));
    };
    if (open(before)) return shut(after) ? QuoteSide::Neither : QuoteSide::Opens;
    if (shut(after)) return QuoteSide::Closes;
    if (q.c == '\'') return QuoteSide::Neither;
    return q.pairedQuote ? QuoteSide::Closes : QuoteSide::Opens;
}

// Where a word too long for a line may break: after a solidus, or between a
// number and the letters that follow it (a value and its unit).
bool breakInWord(char32_t a, char32_t b) {
    auto digit = [](char32_t c) { return c >= '0' && c <= '9'; };
    auto letter = [](char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return (a == '/' && b != '/') || (digit(a) && letter(b));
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

// The glyphs of a text, run by run with each run's font, shaped only as far
// as they are asked for: a long text costs what its first lines show, not
// its length. A run is shaped in pieces from its start that double in
// length; a piece's last few characters, whose kerning with what follows is
// not known yet, are taken from the next piece. A run shorter than the first
// piece is shaped whole, as one text.
class GlyphSource {
public:
    GlyphSource(const NSAttributedString& text, const UIFont& defaultFont)
        : s_(text.string()), defaultFont_(defaultFont) {
        if (text.runs().empty()) runs_.push_back({text.length(), nullptr});
        for (const auto& run : text.runs()) runs_.push_back({run.range.location + run.range.length, &run.attributes});
    }

    // Whether glyph i exists; shapes further when it is not there yet.
    bool has(std::size_t i) {
        while (i >= glyphs.size() && more()) {}
        return i < glyphs.size();
    }
    const Glyph& operator[](std::size_t i) const { return glyphs[i]; }
    CGFloat indent(std::size_t i) const { return indents[i]; }
    // Every glyph, shaped to the end.
    const std::vector<Glyph>& all() {
        while (more()) {}
        return glyphs;
    }

    std::vector<Glyph> glyphs;  // shaped so far
    std::vector<CGFloat> indents;

private:
    static constexpr std::size_t kFirstPiece = 1024;  // bytes
    static constexpr std::size_t kUnsure = 4;         // characters at a piece's end

    struct Run {
        std::size_t unitsEnd;
        const TextAttributes* attributes;
    };

    // Shapes the next piece; false at the end of the text.
    bool more() {
        while (run_ < runs_.size()) {
            if (!runOpen_) {
                runFrom_ = byte_, taken_ = 0, piece_ = kFirstPiece, runOpen_ = true;
            }
            // Reach the piece's end, or the run's.
            const std::size_t unitsEnd = runs_[run_].unitsEnd;
            while (byte_ < s_.size() && unit_ < unitsEnd && byte_ - runFrom_ < piece_) {
                auto lead = static_cast<unsigned char>(s_[byte_]);
                std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                unit_ += len == 4 ? 2 : 1;
                byte_ = std::min(s_.size(), byte_ + len);
            }
            const bool whole = byte_ >= s_.size() || unit_ >= unitsEnd;
            const std::size_t added = takePiece(whole);
            if (whole) {
                runOpen_ = false;
                ++run_;
            } else {
                piece_ *= 2;
            }
            if (added > 0) return true;
        }
        return false;
    }

    // The glyphs of the run's piece [runFrom_, byte_) not taken yet; all of
    // them when the piece is the whole run, else all but its last few.
    std::size_t takePiece(bool whole) {
        if (byte_ == runFrom_) return 0;
        const TextAttributes* attributes = runs_[run_].attributes;
        const UIFont& font = attributes && attributes->font ? *attributes->font : defaultFont_;
        const CGFloat size = font.pointSize, height = font.lineHeight();
        const CGFloat indent = attributes ? attributes->headIndent.value_or(0) : 0;
        auto advances = Typeface::shared().advances(std::string_view(s_).substr(runFrom_, byte_ - runFrom_));
        const auto& all = *advances;
        const std::size_t upTo = whole ? all.size() : all.size() > kUnsure ? all.size() - kUnsure : 0;
        const std::size_t from = taken_;
        for (std::size_t i = taken_; i < upTo; ++i) {
            auto at = static_cast<std::uint32_t>(runFrom_ + all[i].offset);
            auto next = static_cast<std::uint32_t>(i + 1 < all.size() ? runFrom_ + all[i + 1].offset : byte_);
            const char32_t c = all[i].c;
            glyphs.push_back(
                {at, next, c, all[i].advance * size, all[i].alone * size, height, size, c == '"' && oddQuotes_});
            if (c == '"') oddQuotes_ = !oddQuotes_;
            if (c == '\n') oddQuotes_ = false;
            indents.push_back(indent);
        }
        taken_ = std::max(taken_, upTo);
        return taken_ - from;
    }

    std::string_view s_;
    const UIFont& defaultFont_;
    std::vector<Run> runs_;
    std::size_t run_ = 0, byte_ = 0, unit_ = 0;
    bool runOpen_ = false;
    std::size_t runFrom_ = 0, taken_ = 0, piece_ = kFirstPiece;
    bool oddQuotes_ = false;  // straight double quotes so far in the paragraph
};

// The break rules between glyph k and the one that follows it, as the
// language's rules allow: no line starts with closing punctuation or ends
// with an opening one, and a dash of two is kept whole. Shapes as far as the
// glyph after the pair, so it holds no glyph by reference across the call.
bool mayBreakAt(GlyphSource& glyphs, std::size_t k) {
    const Glyph a = glyphs[k], b = glyphs[k + 1];
    if (closes(b.c) || opens(a.c) || (isDash(a.c) && isDash(b.c))) return false;
    if (isStraightQuote(a.c) && quoteSide(a, k > 0 ? glyphs[k - 1].c : 0, b.c) == QuoteSide::Opens) return false;
    if (isStraightQuote(b.c) && quoteSide(b, a.c, glyphs.has(k + 2) ? glyphs[k + 2].c : 0) == QuoteSide::Closes)
        return false;
    return true;
}

// A break between glyph k and the next: after a blank or around a wide
// character, within the rules.
bool breakBetween(GlyphSource& glyphs, std::size_t k) {
    if (!mayBreakAt(glyphs, k)) return false;
    const char32_t a = glyphs[k].c, b = glyphs[k + 1].c;
    if (isBlank(a)) return !isBlank(b);
    return isWide(a) || isWide(b);
}
}  // namespace

CGFloat TextMetrics::widthOfText(std::string_view text, const UIFont& font) {
    return Typeface::shared().width(text) * font.pointSize;
}

namespace {
// The lines of the text within maxWidth, at most maxLines (0: any). Where
// the last line it may make grows past stopWidth (only a line with no width
// to wrap at can), it ends there, less its trailing blanks, and `stopped` is
// set: the line is wanted only to be cut.
//
// A line ends at the last break on it (breakBetween); a line with none
// ends inside its word, after a solidus or between a number and its unit
// where it can, else before the character that does not fit. The last line
// of a paragraph is not one character alone while the line before can give
// some up: that line then ends at its last break if the rest fits beside
// the character, or, ended inside a word, gives up its last character.
std::vector<TextMetrics::Line> layOut(GlyphSource& glyphs, std::string_view whole, const UIFont& defaultFont,
                                      CGFloat maxWidth, int maxLines, CGFloat stopWidth, bool* stopped) {
    std::vector<TextMetrics::Line> out;
    std::vector<std::size_t> starts;  // each line's first glyph
    std::vector<bool> inWord;         // each line ended inside a word
    auto limitReached = [&] { return maxLines > 0 && static_cast<int>(out.size()) >= maxLines; };
    auto lastLine = [&] { return maxLines > 0 && static_cast<int>(out.size()) + 1 == maxLines; };
    // The indent of the line under way: its paragraph's, taken at its first
    // character.
    std::optional<CGFloat> indent;
    std::size_t paragraph = 0;  // the paragraph's first line in out
    auto push = [&](std::size_t begin, std::size_t end, std::size_t emptyAt, bool broken = false) {
        if (limitReached()) return;
        out.push_back(finish(whole, glyphs.glyphs, begin, end, defaultFont.lineHeight(), emptyAt));
        out.back().indent = indent.value_or(0);
        starts.push_back(begin);
        inWord.push_back(broken);
    };
    // The paragraph ended at glyph end with the line just pushed.
    auto endParagraph = [&](std::size_t end) {
        const std::size_t n = out.size();
        if (n < paragraph + 2 || n == 0) return void(paragraph = n);
        paragraph = n;
        const std::size_t lastBegin = starts[n - 1], prevBegin = starts[n - 2];
        std::size_t ink = 0;
        for (std::size_t k = lastBegin; k < end; ++k) ink += isBlank(glyphs[k].c) ? 0 : 1;
        if (ink != 1) return;
        const CGFloat room = maxWidth - out[n - 1].indent + 1e-9;
        std::size_t inked = end;
        while (inked > lastBegin && isBlank(glyphs[inked - 1].c)) --inked;
        auto fits = [&](std::size_t from) { return widthOf(glyphs.glyphs.data() + from, inked - from) <= room; };
        std::size_t cut = 0;
        for (std::size_t k = lastBegin - 1; k > prevBegin; --k) {
            if (breakBetween(glyphs, k - 1) ||
                (inWord[n - 2] && mayBreakAt(glyphs, k - 1) && breakInWord(glyphs[k - 1].c, glyphs[k].c))) {
                if (fits(k)) cut = k;
                break;
            }
        }
        const std::size_t one = lastBegin - 1;
        if (cut == 0 && inWord[n - 2] && one > prevBegin && mayBreakAt(glyphs, one - 1) && fits(one)) cut = one;
        if (cut == 0) return;
        const CGFloat lineIndent = out[n - 1].indent;
        out[n - 2] = finish(whole, glyphs.glyphs, prevBegin, cut, defaultFont.lineHeight(), glyphs[cut].from);
        out[n - 1] = finish(whole, glyphs.glyphs, cut, end, defaultFont.lineHeight(), glyphs[cut].from);
        out[n - 2].indent = out[n - 1].indent = lineIndent;
        starts[n - 1] = cut;
    };

    std::size_t begin = 0;  // the line under way: glyphs[begin, i)
    CGFloat width = 0;      // its glyphs' advances
    bool pendingBreak = false;
    for (std::size_t i = 0; !limitReached() && glyphs.has(i); ++i) {
        const Glyph g = glyphs[i];
        if (g.c == '\n') {
            if (!indent) indent = glyphs.indent(i);
            push(begin, i, g.from);
            endParagraph(i);
            begin = i + 1, width = 0;
            indent.reset();
            pendingBreak = true;
            continue;
        }
        pendingBreak = false;
        if (!indent) indent = glyphs.indent(i);
        if (i > begin && !isBlank(g.c) && width + g.alone > maxWidth - *indent + 1e-9) {
            // Break at the last opportunity on the line, else inside the
            // word where it allows, else before g.
            std::size_t cut = 0;
            for (std::size_t k = i; k-- > begin && cut == 0;)
                if (breakBetween(glyphs, k)) cut = k + 1;
            const bool broken = cut == 0;
            for (std::size_t k = i; k-- > begin + 1 && cut == 0;)
                if (mayBreakAt(glyphs, k - 1) && breakInWord(glyphs[k - 1].c, glyphs[k].c)) cut = k;
            if (cut == 0) cut = i;
            push(begin, cut, glyphs[cut].from, broken);
            begin = cut;
            width = 0;
            for (std::size_t k = begin; k < i; ++k) width += glyphs[k].advance;
            if (limitReached()) break;
        }
        // A blank never ends the line early: trailing blanks take no room.
        // The point to spare keeps a line that only just fits whole.
        if (lastLine() && i > begin && !isBlank(g.c) && width > stopWidth - *indent + 1) {
            out.push_back(finish(whole, glyphs.glyphs, begin, i, defaultFont.lineHeight(), g.from));
            out.back().indent = *indent;
            *stopped = true;
            return out;
        }
        width += g.advance;
    }
    if (!limitReached() && (begin < glyphs.all().size() || pendingBreak)) {
        push(begin, glyphs.glyphs.size(), whole.size());
        endParagraph(glyphs.glyphs.size());
    }
    return out;
}
}  // namespace

std::vector<TextMetrics::Line> TextMetrics::lines(const NSAttributedString& text, const UIFont& defaultFont,
                                                  CGFloat maxWidth, int maxLines) {
    GlyphSource glyphs(text, defaultFont);
    return layOut(glyphs, text.string(), defaultFont, maxWidth, maxLines, kUnlimited, nullptr);
}

std::vector<TextMetrics::Line> TextMetrics::lines(std::string_view text, const UIFont& font, CGFloat maxWidth,
                                                  int maxLines) {
    return lines(NSAttributedString(std::string(text)), font, maxWidth, maxLines);
}

std::vector<TextMetrics::Line> TextMetrics::drawnLines(const NSAttributedString& text, const UIFont& defaultFont,
                                                       CGFloat maxWidth, int maxLines) {
    // One line takes the whole text on it, to be cut where the box ends; it
    // is measured only as far as the box: past that it is cut anyway.
    GlyphSource glyphs(text, defaultFont);
    const std::string_view whole = text.string();
    bool stopped = false;
    auto out = layOut(glyphs, whole, defaultFont, maxLines == 1 ? kUnlimited : maxWidth, maxLines, maxWidth, &stopped);
    if (out.empty()) return out;
    Line& last = out.back();
    if (!stopped) {
        std::size_t rest = last.to;
        while (rest < whole.size() && (whole[rest] == ' ' || whole[rest] == '\t' || whole[rest] == '\n')) ++rest;
        bool more = rest < whole.size();
        if (!more && last.indent + last.width <= maxWidth + 1e-9) return out;
    }

    // The longest start of the line that fits with "…" after it, the "…" in
    // the last kept character's font; blanks before the "…" are dropped. One
    // pass with a running width: advances are never negative, so once the
    // kept glyphs alone pass the box no longer start can fit.
    std::size_t begin = 0;
    while (glyphs.has(begin) && glyphs[begin].from < last.from) ++begin;
    const CGFloat ellipsis = Typeface::shared().width(kEllipsis);
    auto fits = [&](CGFloat w, CGFloat size) { return last.indent + (w + ellipsis * size) <= maxWidth + 1e-9; };
    std::size_t kept = begin;
    CGFloat keptWidth = 0;
    bool any = fits(0, defaultFont.pointSize);
    CGFloat run = 0;  // the advances of glyphs[begin, k)
    for (std::size_t k = begin; glyphs.has(k) && glyphs[k].to <= last.to && last.indent + run <= maxWidth + 1; ++k) {
        const Glyph& g = glyphs[k];
        if (!isBlank(g.c) && fits(run + g.alone, g.size)) kept = k + 1, keptWidth = run + g.alone, any = true;
        run += g.advance;
    }
    if (!any) {
        // Not even "…" fits: the line draws nothing, as the phone's
        // truncation then gives no line at all.
        last.to = last.from;
        last.text.clear();
        last.width = 0;
        return out;
    }
    const CGFloat size = kept > begin ? glyphs[kept - 1].size : defaultFont.pointSize;
    last.to = kept > begin ? glyphs[kept - 1].to : last.from;
    last.text.assign(whole.substr(last.from, last.to - last.from));
    last.text += kEllipsis;
    last.width = keptWidth + ellipsis * size;
    last.ellipsis = true;
    return out;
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
