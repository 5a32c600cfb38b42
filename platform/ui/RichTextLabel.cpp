/*
 * Turns a small markup of font, p and br tags into an attributed string, then measures and reports
 * that string. Each setter stores its value and parses the kept markup again, so setters may come
 * in any order. The label's font, colour and alignment are only the starting style, which tags
 * override for the text inside them.
 */
#include "platform/ui/RichTextLabel.h"

#include <cctype>
#include <map>
#include <optional>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"

namespace pf {

namespace {

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::map<std::string, std::string> attributes;  // names in lower case
};

// The tag between '<' and '>' (without them); none when it is not a tag.
std::optional<Tag> readTag(std::string_view inside) {
    Tag tag;
    std::size_t i = 0;
    // The slash is stepped over, so "/font" gives the name "font" with closing set.
    if (i < inside.size() && inside[i] == '/') tag.closing = true, ++i;
    std::size_t start = i;
    while (i < inside.size() && std::isalpha(static_cast<unsigned char>(inside[i]))) ++i;
    // No letter follows, as in "a < b", so the caller keeps the '<' as text.
    if (i == start) return std::nullopt;
    tag.name = lowercase(inside.substr(start, i - start));
    while (i < inside.size()) {
        while (i < inside.size() && (std::isspace(static_cast<unsigned char>(inside[i])) || inside[i] == '/')) ++i;
        std::size_t nameStart = i;
        while (i < inside.size() && inside[i] != '=' && !std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
        std::string name = lowercase(inside.substr(nameStart, i - nameStart));
        // Empty at the end of the tag or at a stray '='. Nothing would advance past that '=', so
        // the loop has to stop here.
        if (name.empty()) break;
        std::string value;
        if (i < inside.size() && inside[i] == '=') {
            ++i;
            if (i < inside.size() && (inside[i] == '\'' || inside[i] == '"')) {
                char quote = inside[i++];
                std::size_t end = inside.find(quote, i);
                // An unclosed quote takes the rest of the tag. The index then lands past the end,
                // which the bounds checks on each read allow for.
                if (end == std::string_view::npos) end = inside.size();
                value = inside.substr(i, end - i);
                i = end + 1;
            } else {
                std::size_t valueStart = i;
                while (i < inside.size() && !std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
                value = inside.substr(valueStart, i - valueStart);
            }
        }
        tag.attributes[name] = value;
    }
    return tag;
}

// "#RRGGBB"; none for anything else.
std::optional<UIColor> readColor(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    unsigned v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        char c = text[i];
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Each digit shifts the earlier ones up four bits: "#FF8000" ends as 0xFF8000, split below
        // into 255, 128 and 0.
        v = v * 16 +
            static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return UIColor::rgb255((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Case is ignored; an unknown word gives none, so the paragraph keeps the alignment around it.
std::optional<NSTextAlignment> readAlignment(const std::string& text) {
    std::string a = lowercase(text);
    if (a == "left") return NSTextAlignment::Left;
    if (a == "center") return NSTextAlignment::Center;
    if (a == "right") return NSTextAlignment::Right;
    if (a == "justify") return NSTextAlignment::Justified;
    return std::nullopt;
}

struct Style {
    UIFont font;
    UIColor color;
};

}  // namespace

NSAttributedString RichTextLabel::parse(std::string_view markup, const UIFont& font, const UIColor& color,
                                        NSTextAlignment alignment, double lineSpacing) {
    NSAttributedString out;
    // The first entry of each stack is the label's own style and is never popped, so back() is
    // valid throughout.
    std::vector<Style> styles{{font, color}};
    std::vector<NSTextAlignment> paragraphs{alignment};
    bool newLinePending = false;

    auto append = [&](std::string_view text) {
        // Returns before the pending break is cleared, so a break asked for by one tag survives
        // until there is text to follow it.
        if (text.empty()) return;
        TextAttributes a;
        a.font = styles.back().font;
        a.foregroundColor = styles.back().color;
        a.alignment = paragraphs.back();
        a.lineSpacing = lineSpacing;
        // A paragraph break is written only between texts: "<p>a</p><p>b</p>" gives "a\nb", with
        // no blank line at the start, between or at the end.
        if (newLinePending && out.length() > 0 && !hasSuffix(out.string(), "\n")) out.appendString("\n", a);
        newLinePending = false;
        out.appendString(std::string(text), a);
    };

    std::size_t i = 0;
    while (i < markup.size()) {
        std::size_t open = markup.find('<', i);
        if (open == std::string_view::npos) {
            append(markup.substr(i));
            break;
        }
        std::size_t close = markup.find('>', open + 1);
        std::optional<Tag> tag;
        if (close != std::string_view::npos) tag = readTag(markup.substr(open + 1, close - open - 1));
        if (!tag) {  // a '<' that starts no tag is text
            // Only the text up to and including the '<' is taken, so a real tag later on is still
            // found: in "a < b<br>" the br still breaks the line.
            append(markup.substr(i, open + 1 - i));
            i = open + 1;
            continue;
        }
        // The text before the tag goes out first, under the style in force before the tag changes
        // it.
        append(markup.substr(i, open - i));
        i = close + 1;

        // A tag of any other name is dropped, while the text around it stays.
        if (tag->name == "font") {
            if (tag->closing) {
                // A closing tag too many is ignored.
                if (styles.size() > 1) styles.pop_back();
                continue;
            }
            Style s = styles.back();
            // The face is read before the size: it starts at the inherited size, which a size
            // attribute then replaces.
            if (auto it = tag->attributes.find("face"); it != tag->attributes.end() && !it->second.empty())
                s.font = UIFont::fontWithName(it->second, s.font.pointSize);
            if (auto it = tag->attributes.find("size"); it != tag->attributes.end()) {
                double size = Value(it->second).doubleValue();
                if (size > 0) s.font = s.font.fontWithSize(size);
            }
            if (auto it = tag->attributes.find("color"); it != tag->attributes.end())
                if (auto c = readColor(it->second)) s.color = *c;
            // Pushed even when no attribute was usable, so that the matching closing tag pops this
            // entry and not an outer one.
            styles.push_back(s);
        } else if (tag->name == "p") {
            // Both the opening and the closing tag ask for a break; being a flag, the two together
            // still make one.
            newLinePending = true;
            if (tag->closing) {
                if (paragraphs.size() > 1) paragraphs.pop_back();
            } else {
                auto it = tag->attributes.find("align");
                std::optional<NSTextAlignment> a;
                if (it != tag->attributes.end()) a = readAlignment(it->second);
                paragraphs.push_back(a.value_or(paragraphs.back()));
            }
        } else if (tag->name == "br") {
            // The br's own line break stands in for a pending one: "a</p><br>b" gives "a\nb". It
            // is written without the checks in append, so two br tags leave a blank line.
            newLinePending = false;
            TextAttributes a;
            a.font = styles.back().font;
            a.alignment = paragraphs.back();
            a.lineSpacing = lineSpacing;
            out.appendString("\n", a);
        }
    }
    return out;
}

RichTextLabel::RichTextLabel(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    setUserInteractionEnabled(false);
}

// Parses from the stored markup, not from the last result, so no earlier style lingers.
void RichTextLabel::rebuild() { attributed_ = parse(markup_, font_, textColor_, alignment_, lineSpacing_); }

void RichTextLabel::setText(std::string markup) {
    markup_ = std::move(markup);
    rebuild();
}
void RichTextLabel::setFont(UIFont f) {
    font_ = std::move(f);
    rebuild();
}
void RichTextLabel::setTextColor(UIColor c) {
    textColor_ = std::move(c);
    rebuild();
}
void RichTextLabel::setTextAlignment(NSTextAlignment a) {
    alignment_ = a;
    rebuild();
}
void RichTextLabel::setLineSpacing(double spacing) {
    lineSpacing_ = spacing;
    rebuild();
}

CGSize RichTextLabel::sizeThatFits(CGSize size) const {
    // A width of zero or less means no limit, so the text is measured without wrapping.
    CGFloat width = size.width > 0 ? size.width : TextMetrics::kUnlimited;
    return TextMetrics::sizeOfAttributedText(attributed_, font_, width);
}

// Measures at the label's present width, so set the frame's width first; the height passed is not
// read.
CGSize RichTextLabel::optimumSize() const { return sizeThatFits({bounds().size.width, 0}); }

void RichTextLabel::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("text", plainText());
    node.set("font", font_.toValue());
    node.set("textColor", textColor_.description());
    node.set("textAlignment", NSTextAlignmentName(alignment_));
    node.set("numberOfLines", 0);
    node.set("lineSpacing", lineSpacing_);
    node.set("attributedText", attributed_.toValue());
}

}  // namespace pf
