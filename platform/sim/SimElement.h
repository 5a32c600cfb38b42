// One element of the simulator's page: a tag, a stable key, attributes,
// inline style properties, a text and children. The drawing of the window
// is built as a tree of these on the main thread and sent to the browser
// twice over: as HTML for the first page, and as JSON from which the page
// patches its DOM (attributes with setAttribute, texts with textContent,
// styles property by property), so no text of the application is ever
// parsed as markup or script.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf {

struct SimElement {
    std::string tag = "div";
    std::string key;  // unique in the page, stable while the view lives
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::pair<std::string, std::string>> style;
    // Where a transition of the style starts when the page makes the
    // element now (a view that fades or moves in as it comes); an element
    // the page has already starts where it shows. Only in the JSON.
    std::vector<std::pair<std::string, std::string>> from;
    std::string text;
    std::vector<SimElement> children;

    SimElement& attr(std::string name, std::string value);
    SimElement& css(std::string property, std::string value);
    SimElement& startFrom(std::string property, std::string value);
    const std::string* attribute(std::string_view name) const;
    const std::string* styleValue(std::string_view property) const;

    // HTML with every text and attribute value escaped.
    std::string html() const;
    void appendHTML(std::string& out) const;
    // {"t": tag, "k": key, "a": {...}, "s": {...}, "f": {...}, "x": text,
    // "c": [...]}, empty members left out.
    Value toValue() const;
    // toValue() as compact JSON (the same text toJSONString gives), written
    // straight from the tree.
    std::string json() const;
    void appendJSON(std::string& out) const;
};

// Text escaped for HTML content and attribute values (& < > " ').
std::string escapeHTML(std::string_view text);

// n random bytes as lower-case hexadecimal: a name in an address that no
// earlier run and no other page can have used.
std::string randomHex(std::size_t n);

}  // namespace pf
