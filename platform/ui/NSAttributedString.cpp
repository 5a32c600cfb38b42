/*
 * Keeps attributed text as a UTF-8 string, its length in UTF-16 units and a list of runs, which
 * every edit must keep in step. Edits to a range spread the runs into one attribute set per unit,
 * change those and join equal neighbours again, while appending works on the runs directly. The
 * second half turns HTML into plain text: libxml2 parses it, a recursive walk gathers the text
 * with line breaks, and the result carries default attributes only.
 */
#include "platform/ui/NSAttributedString.h"
#include "platform/ui/HTMLText.h"

#include <libxml/HTMLparser.h>

#include <algorithm>

namespace pf {

namespace {
// Attributes per UTF-16 unit; the text stays short, so this keeps the range
// arithmetic obvious.
std::vector<TextAttributes> expand(const std::vector<NSAttributedString::Run>& runs, std::size_t length) {
    // Units that no run covers keep default attributes, and the part of a run beyond the length is
    // ignored.
    std::vector<TextAttributes> units(length);
    for (const auto& r : runs)
        for (std::size_t i = r.range.location; i < r.range.location + r.range.length && i < length; ++i)
            units[i] = r.attributes;
    return units;
}

std::vector<NSAttributedString::Run> compress(const std::vector<TextAttributes>& units) {
    std::vector<NSAttributedString::Run> runs;
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Units with attributes A, A, B become the runs {0, 2} with A and {2, 1} with B.
        if (!runs.empty() && runs.back().attributes == units[i]) {
            ++runs.back().range.length;
        } else {
            runs.push_back({{i, 1}, units[i]});
        }
    }
    return runs;
}

NSRange clamp(NSRange r, std::size_t length) {
    // With length 5, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}. Comparing with length - loc
    // avoids adding location and length, which could overflow.
    std::size_t loc = std::min(r.location, length);
    return {loc, std::min(r.length, length - loc)};
}
}  // namespace

NSAttributedString::NSAttributedString(std::string text, TextAttributes attributes)
    : text_(std::move(text)), length_(utf16Length(text_)) {
    // Empty text gets no run, so its attributes are not kept.
    if (length_ > 0) runs_.push_back({{0, length_}, std::move(attributes)});
}

TextAttributes NSAttributedString::attributesAtIndex(std::size_t index) const {
    // An index at or past the end matches no run and gets default attributes.
    for (const auto& r : runs_)
        if (index >= r.range.location && index < r.range.location + r.range.length) return r.attributes;
    return {};
}

void NSAttributedString::addAttributes(const TextAttributes& attributes, NSRange range) {
    auto units = expand(runs_, length_);
    range = clamp(range, length_);
    for (std::size_t i = range.location; i < range.location + range.length; ++i) units[i] = units[i].merged(attributes);
    runs_ = compress(units);
}

void NSAttributedString::setAttributes(const TextAttributes& attributes, NSRange range) {
    auto units = expand(runs_, length_);
    range = clamp(range, length_);
    for (std::size_t i = range.location; i < range.location + range.length; ++i) units[i] = attributes;
    runs_ = compress(units);
}

void NSAttributedString::appendAttributedString(const NSAttributedString& other) {
    // Runs cover the whole text, so the other's runs follow ours shifted by
    // our length, the first joining our last when their attributes agree.
    // Texts are built piece by piece this way: no per-unit expansion here.
    for (const auto& r : other.runs_) {
        if (!runs_.empty() && runs_.back().attributes == r.attributes) {
            runs_.back().range.length += r.range.length;
        } else {
            // length_ must still be the old length here, so it grows only after the loop: a run
            // {0, 3} appended to 5 units lands at {5, 3}.
            runs_.push_back({{r.range.location + length_, r.range.length}, r.attributes});
        }
    }
    text_ += other.text_;
    length_ += other.length_;
}

// Appending NSAttributedString(text, attributes), without building one.
void NSAttributedString::appendString(std::string_view text, const TextAttributes& attributes) {
    std::size_t added = utf16Length(text);
    // A zero-length run would break the rule that runs hold text, so empty text adds none.
    if (added > 0) {
        if (!runs_.empty() && runs_.back().attributes == attributes) runs_.back().range.length += added;
        else runs_.push_back({{length_, added}, attributes});
    }
    text_ += text;
    length_ += added;
}

void NSAttributedString::replaceCharactersInRange(NSRange range, const std::string& text) {
    range = clamp(range, length_);
    auto units = expand(runs_, length_);
    // The new characters take the attributes of the first replaced one, or
    // of the one before them.
    TextAttributes fill;
    // Copied before the erase below removes it. Replacing {1, 2} of "abcde" with "XYZ" gives all
    // three new units the attributes of "b"; inserting at the end takes those of "e", and empty
    // text gives defaults.
    if (range.location < units.size()) fill = units[range.location];
    else if (!units.empty()) fill = units.back();
    std::size_t added = utf16Length(text);
    units.erase(units.begin() + static_cast<long>(range.location),
                units.begin() + static_cast<long>(range.location + range.length));
    units.insert(units.begin() + static_cast<long>(range.location), added, fill);
    // The pf:: is needed because this method's own name hides the free function. The string is cut
    // by the same clamped range as the units, so both stay aligned.
    text_ = pf::replaceCharactersInRange(text_, range, text);
    length_ = utf16Length(text_);
    runs_ = compress(units);
}

Value NSAttributedString::toValue() const {
    Value out = Value::array();
    for (const auto& r : runs_) {
        Dict d = r.attributes.toDict();
        d.set("text", substringWithRange(text_, r.range));
        out.addObject(Value(std::move(d)));
    }
    return out;
}

}  // namespace pf

namespace pf {

namespace {

bool isBlock(const std::string& name) {
    static const char* const kBlocks[] = {"p",  "div", "li", "ul", "ol",    "h1",         "h2",  "h3",
                                          "h4", "h5",  "h6", "tr", "table", "blockquote", "pre", "section"};
    for (const char* b : kBlocks)
        if (name == b) return true;
    return false;
}

// Adds a break only after text that does not already end in one, so nested blocks closing
// together, such as li inside ul, give a single newline.
void endLine(std::string& out) {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (!out.empty() && out.back() != '\n') out += '\n';
}

// Walks a node and its later siblings, recursing into children. The end of `out` is the only
// state, which lets blanks collapse across element borders.
void collectText(xmlNode* node, std::string& out) {
    for (xmlNode* n = node; n; n = n->next) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
            const char* text = reinterpret_cast<const char*>(n->content);
            for (const char* c = text ? text : ""; *c; ++c) {
                // Runs of white space shrink to one blank, and vanish at the start of the text or
                // of a line: "a \n b" becomes "a b".
                bool blank = *c == ' ' || *c == '\n' || *c == '\r' || *c == '\t';
                if (!blank) out += *c;
                else if (!out.empty() && out.back() != ' ' && out.back() != '\n') out += ' ';
            }
        } else if (n->type == XML_ELEMENT_NODE) {
            std::string name = reinterpret_cast<const char*>(n->name);
            if (name == "script" || name == "style" || name == "head") continue;
            // Unlike endLine, this always adds a newline, so two in a row leave an empty line.
            if (name == "br") {
                while (!out.empty() && out.back() == ' ') out.pop_back();
                out += '\n';
                continue;
            }
            // Breaking before and after makes "<p>a</p><p>b</p>" come out as "a\nb\n"; the caller
            // trims the last newline.
            if (isBlock(name)) endLine(out);
            collectText(n->children, out);
            if (isBlock(name)) endLine(out);
        }
    }
}

}  // namespace

NSAttributedString attributedStringFromHTML(const std::string& html) {
    if (html.empty()) return NSAttributedString();
    // NONET keeps the parser off the network, and RECOVER still yields a tree from broken markup.
    // With no document at all, the result is empty text.
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER);
    std::string out;
    if (doc) {
        collectText(xmlDocGetRootElement(doc), out);
        xmlFreeDoc(doc);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return NSAttributedString(out);
}

}  // namespace pf
