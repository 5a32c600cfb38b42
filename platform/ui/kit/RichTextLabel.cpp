/*
 * Turns a small markup (font, p, a and br tags) into attributed text and shows its links as
 * buttons laid over the text. Each setter stores its value and calls rebuild(), which parses the
 * markup again, replaces the buttons and asks for layout. layoutSubviews() then finds where each
 * link's text stands in the broken lines and puts its button there. links_ and linkButtons_ run in
 * parallel by index, so they must be changed together. Tags with other names are dropped while the
 * text around them stays.
 */
#include "platform/ui/kit/RichTextLabel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIButton.h"

namespace pf {

namespace {

// The C locale's classes, inline: tags are read for every row a label shows.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The second argument must already be in lower case; only the first is folded.
bool equalsIgnoringCase(std::string_view a, std::string_view lowerName) {
    if (a.size() != lowerName.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lowerName[i]) return false;
    return true;
}

// A tag read in place: its name and attributes are views into the markup,
// compared without regard to case, so reading a tag copies nothing.
struct Tag {
    struct Attribute {
        std::string_view name, value;
    };
    // This and the attributes are views, so a Tag must not outlive the markup it was read from.
    std::string_view name;
    bool closing = false;
    std::array<Attribute, 8> first;
    std::size_t count = 0;
    std::vector<Attribute> more;  // past the first eight

    bool is(std::string_view lowerName) const { return equalsIgnoringCase(name, lowerName); }

    void add(Attribute a) {
        if (count < first.size()) first[count++] = a;
        else more.push_back(a);
    }

    // The value of the attribute (a lower-case name); when it is given more
    // than once the last one counts. None when it is not given.
    std::optional<std::string_view> attribute(std::string_view lowerName) const {
        // Attributes past the eighth came later in the tag, so they are searched first, and both
        // stores from the back, to let the last one win.
        for (auto it = more.rbegin(); it != more.rend(); ++it)
            if (equalsIgnoringCase(it->name, lowerName)) return it->value;
        for (std::size_t i = count; i-- > 0;)
            if (equalsIgnoringCase(first[i].name, lowerName)) return first[i].value;
        return std::nullopt;
    }
};

// The tag between '<' and '>' (without them); none when it is not a tag.
std::optional<Tag> readTag(std::string_view inside) {
    Tag tag;
    std::size_t i = 0;
    if (i < inside.size() && inside[i] == '/') tag.closing = true, ++i;
    std::size_t start = i;
    while (i < inside.size() && isAlpha(inside[i])) ++i;
    // No letter after '<' or '</', as in "<3", means this is text and not a tag.
    if (i == start) return std::nullopt;
    tag.name = inside.substr(start, i - start);
    while (i < inside.size()) {
        while (i < inside.size() && (isSpace(inside[i]) || inside[i] == '/')) ++i;
        // Slashes were skipped along with the spaces, so the one in "br /" makes no attribute.
        std::size_t nameStart = i;
        while (i < inside.size() && inside[i] != '=' && !isSpace(inside[i])) ++i;
        std::string_view name = inside.substr(nameStart, i - nameStart);
        // Reached at the end, or at an '=' with no name before it; stopping there also keeps the
        // loop from standing still on that '='.
        if (name.empty()) break;
        std::string_view value;
        if (i < inside.size() && inside[i] == '=') {
            ++i;
            if (i < inside.size() && (inside[i] == '\'' || inside[i] == '"')) {
                char quote = inside[i++];
                std::size_t end = inside.find(quote, i);
                // Without a closing quote the value takes the rest of the tag. The index then
                // lands past the end, which ends the loop.
                if (end == std::string_view::npos) end = inside.size();
                value = inside.substr(i, end - i);
                i = end + 1;
            } else {
                // An unquoted value ends at a space only, so the slashes of a URL stay in it.
                std::size_t valueStart = i;
                while (i < inside.size() && !isSpace(inside[i])) ++i;
                value = inside.substr(valueStart, i - valueStart);
            }
        }
        tag.add({name, value});
    }
    return tag;
}

// A number as a string value reads it: a plain run of digits is read here,
// anything else the general way.
double numberOf(std::string_view text) {
    // Six digits at most are read here: "120" goes 1, 12, 120. An empty text takes the general way
    // too.
    if (!text.empty() && text.size() <= 6 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        double n = 0;
        for (char c : text) n = n * 10 + (c - '0');
        return n;
    }
    return Value(std::string(text)).doubleValue();
}

// "#RRGGBB"; none for anything else.
std::optional<UIColor> readColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    unsigned v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        char c = text[i];
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 16 +
            static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    // "#3B5BDB" gives 59, 91 and 219.
    return UIColor::rgb255((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Case does not matter; an unknown word gives none, and the caller then keeps the surrounding
// alignment.
std::optional<NSTextAlignment> readAlignment(std::string_view text) {
    std::string a = lowercase(text);
    if (a == "left") return NSTextAlignment::Left;
    if (a == "center") return NSTextAlignment::Center;
    if (a == "right") return NSTextAlignment::Right;
    if (a == "justify") return NSTextAlignment::Justified;
    return std::nullopt;
}

// What an open font tag sets; parse() keeps these in a stack, the innermost last.
struct Style {
    UIFont font;
    UIColor color;
};

// What an open paragraph sets, stacked in the same way. An indent of 0 leaves the head indent
// unset.
struct Paragraph {
    NSTextAlignment alignment;
    double indent = 0;
};

}  // namespace

// Walks the markup once from left to right. The first entry of each stack holds the label's own
// settings and is never popped, so back() is valid even with surplus closing tags. Links are
// reported through the pointer, which may be null.
NSAttributedString RichTextLabel::parse(std::string_view markup, const UIFont& font, const UIColor& color,
                                        NSTextAlignment alignment, double lineSpacing,
                                        std::vector<RichTextLink>* links) {
    NSAttributedString out;
    std::vector<Style> styles{{font, color}};
    std::optional<RichTextLink> openLink;
    std::vector<Paragraph> paragraphs{{alignment}};
    auto paragraphAttributes = [&](TextAttributes& a) {
        a.alignment = paragraphs.back().alignment;
        if (paragraphs.back().indent > 0) a.headIndent = paragraphs.back().indent;
        a.lineSpacing = lineSpacing;
    };
    // A paragraph tag only asks for a line break; the next text or br writes it. So
    // "<p>a</p><p>b</p>" becomes "a\nb", with one break between the two and none at either end.
    bool newLinePending = false;

    // The attributes of the text at the point reached, made again only when
    // a tag changes the font, the paragraph or the link, not for each piece.
    TextAttributes plain;
    bool stale = true;
    auto refresh = [&] {
        if (!stale) return;
        plain = TextAttributes{};
        plain.font = styles.back().font;
        plain.foregroundColor = styles.back().color;
        paragraphAttributes(plain);
        stale = false;
    };

    auto append = [&](std::string_view text) {
        if (text.empty()) return;
        refresh();
        // No break is written at the very start or after one that already ends the text.
        if (newLinePending && out.length() > 0 && !hasSuffix(out.string(), "\n")) out.appendString("\n", plain);
        newLinePending = false;
        if (!openLink) {
            out.appendString(text, plain);
            return;
        }
        // A copy, so that the link's colour and underline do not carry over to the text after it.
        // They also win over the colour of a font tag.
        TextAttributes linked = plain;
        linked.foregroundColor = UIColor::rgb255(0x3b, 0x5b, 0xdb);
        linked.underline = NSUnderlineStyle::Single;
        // Set at the first piece of text, after any pending break was written, so the range begins
        // at the link's own first character. Further pieces, as around a font tag within the link,
        // extend it.
        if (openLink->text.empty()) openLink->range.location = out.length();
        openLink->text += text;
        out.appendString(text, linked);
        openLink->range.length = out.length() - openLink->range.location;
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
            // Takes the text up to and including this '<' and searches on right behind it. In "a <
            // b <br>" the first '<' pairs with the final '>' but is no tag; "a <" is kept as text
            // and the br is still found.
            append(markup.substr(i, open + 1 - i));
            i = open + 1;
            continue;
        }
        // The text before the tag is added first, while the attributes from before the tag still
        // hold.
        append(markup.substr(i, open - i));
        i = close + 1;

        if (tag->is("font")) {
            if (tag->closing) {
                if (styles.size() > 1) styles.pop_back();
                stale = true;
                continue;
            }
            // Starts from the enclosing style, so whatever the tag does not name, or names
            // unreadably, is inherited.
            Style s = styles.back();
            if (auto face = tag->attribute("face"); face && !face->empty())
                s.font = UIFont::fontWithName(std::string(*face), s.font.pointSize);
            if (auto text = tag->attribute("size")) {
                // A size of zero or less changes nothing.
                double size = numberOf(*text);
                if (size > 0) s.font = s.font.fontWithSize(size);
            }
            if (auto text = tag->attribute("color"))
                if (auto c = readColor(*text)) s.color = *c;
            // Pushed even when nothing changed, so that the closing tag pops its own entry.
            styles.push_back(std::move(s));
            stale = true;
        } else if (tag->is("p")) {
            newLinePending = true;
            stale = true;
            if (tag->closing) {
                if (paragraphs.size() > 1) paragraphs.pop_back();
            } else {
                // A nested paragraph inherits the alignment and indent around it.
                Paragraph p = paragraphs.back();
                if (auto text = tag->attribute("align"))
                    if (auto a = readAlignment(*text)) p.alignment = *a;
                if (auto text = tag->attribute("indent")) {
                    double indent = numberOf(*text);
                    // Rejects negative, infinite and NaN values, which would otherwise reach the
                    // layout.
                    if (std::isfinite(indent) && indent >= 0) p.indent = indent;
                }
                paragraphs.push_back(p);
            }
        } else if (tag->is("a")) {
            if (tag->closing) {
                // A link without text is not reported, as there would be nothing to tap. Its
                // closing tag clears it either way.
                if (openLink && links && !openLink->text.empty()) links->push_back(*openLink);
                openLink.reset();
            } else {
                openLink = RichTextLink{};
                if (auto href = tag->attribute("href")) openLink->url = std::string(*href);
            }
        } else if (tag->is("br")) {
            // After a paragraph the break is a line of its own: the
            // paragraph's end comes first, then the empty line.
            TextAttributes a;
            a.font = styles.back().font;
            paragraphAttributes(a);
            if (newLinePending && out.length() > 0 && !hasSuffix(out.string(), "\n")) out.appendString("\n", a);
            // The break owed is settled now: "<p>a</p><br>b" gives "a\n\nb", while "a<br>b" gives
            // "a\nb".
            newLinePending = false;
            out.appendString("\n", a);
        }
    }
    // A link still open at the end of the markup counts as well.
    if (openLink && links && !openLink->text.empty()) links->push_back(*openLink);
    return out;
}

RichTextLabel::RichTextLabel(const CGRect& frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    // Touches pass through the label until rebuild() finds a link.
    setUserInteractionEnabled(false);
}

void RichTextLabel::rebuild() {
    std::vector<RichTextLink> links;
    attributed_ = parse(markup_, font_, textColor_, alignment_, lineSpacing_, &links);
    // The old buttons leave the view before the list that names them is cleared; otherwise they
    // would remain as subviews over the new text.
    for (auto& b : linkButtons_) b->removeFromSuperview();
    linkButtons_.clear();
    links_ = std::move(links);
    for (const auto& link : links_) {
        auto button = std::make_shared<UIButton>(CGRectZero);
        button->setAccessibilityLabel(link.text);
        button->setAccessibilityIdentifier("link:" + link.url);
        // A copy for the action to keep, since links_ is replaced by the next rebuild.
        std::string url = link.url;
        button->addTarget(
            nullptr, "linkTapped:", [this, url](const auto&) { linkTapped(url); }, UIControlEventTouchUpInside);
        addSubview(button);
        linkButtons_.push_back(button);
    }
    setUserInteractionEnabled(!links_.empty());
    setNeedsLayout();
}

void RichTextLabel::linkTapped(const std::string& url) {
    if (auto d = delegate_.lock()) d->richTextLabelDidSelectLinkWithURL(*this, url);
}

// Lays out first, so that the button returned has its frame. When several links share a URL, the
// first one is given.
std::shared_ptr<UIButton> RichTextLabel::linkButton(const std::string& url) {
    layoutIfNeeded();
    for (std::size_t i = 0; i < links_.size(); ++i)
        if (links_[i].url == url) return linkButtons_[i];
    return nullptr;
}

// Each link's button over the line that shows the link's text: the line is
// found by its text, the offset measured in the link's font.
void RichTextLabel::layoutSubviews() {
    UIView::layoutSubviews();
    if (links_.empty()) return;
    CGFloat W = bounds().size.width;
    // Without a width yet, lines break only where the text itself does.
    auto lines = TextMetrics::lines(attributed_, font_, W > 0 ? W : TextMetrics::kUnlimited);
    // The line and the position in it where the previous link ended. Searching on from there gives
    // two links with the same text a place each.
    std::size_t lineIndex = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < links_.size(); ++i) {
        const auto& link = links_[i];
        // The font and alignment at the link's first character stand for the whole link.
        TextAttributes a = attributed_.attributesAtIndex(link.range.location);
        UIFont f = a.font.value_or(font_);
        CGFloat y = 0;
        CGRect frame = CGRectZero;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            // Added before the skip below, because the lines skipped still push the later ones
            // down.
            if (l > 0) y += lines[l - 1].height + lineSpacing_;
            if (l < lineIndex) continue;
            std::size_t at = lines[l].text.find(link.text, l == lineIndex ? from : 0);
            if (at == std::string::npos) continue;
            CGFloat left = lines[l].indent;
            NSTextAlignment align = a.alignment.value_or(alignment_);
            if (align == NSTextAlignment::Center) left += (W - lines[l].indent - lines[l].width) / 2;
            else if (align == NSTextAlignment::Right) left = W - lines[l].width;
            CGFloat x = left + TextMetrics::widthOfText(lines[l].text.substr(0, at), f);
            frame = CGRectMake(x, y, TextMetrics::widthOfText(link.text, f), lines[l].height);
            lineIndex = l;
            // Counted in bytes, like the find() above that it feeds.
            from = at + link.text.size();
            break;
        }
        linkButtons_[i]->setFrame(frame);
    }
}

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
    // A width of zero or less means no limit; the height passed in is not used.
    CGFloat width = size.width > 0 ? size.width : TextMetrics::kUnlimited;
    return TextMetrics::sizeOfAttributedText(attributed_, font_, width);
}

// The size needed at the label's present width, so the frame must have its width first.
CGSize RichTextLabel::optimumSize() const { return sizeThatFits({bounds().size.width, 0}); }

void RichTextLabel::inspect(Dict& node) const {
    UIView::inspect(node);
    node.set("text", plainText());
    node.set("font", font_.toValue());
    node.set("textColor", textColor_.description());
    node.set("textAlignment", NSTextAlignmentName(alignment_));
    // Fixed at 0, which in UIKit terms means no limit on the lines.
    node.set("numberOfLines", 0);
    node.set("lineSpacing", lineSpacing_);
    node.set("attributedText", attributed_.toValue());
}

}  // namespace pf
