/*
 * Builds one element of the page and writes it, with its children, in three forms: HTML, a Value
 * tree and JSON text. The setters only append pairs and return the element so that calls chain;
 * the writers read the finished tree and change nothing. The append forms recurse into one string
 * of the caller's, so a deep tree costs no string per level. A member added to toValue() needs the
 * same place in appendJSON(), because the two are meant to give the same text.
 */
#include "platform/sim/SimElement.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace pf {

namespace {
// For these tags appendHTML() stops after the opening tag, so a text or children set on them do
// not reach the HTML. Another tag that HTML leaves unclosed, such as br, has to be added here
// first.
bool isVoid(const std::string& tag) { return tag == "img" || tag == "input"; }

// Name and value pairs as one JSON object; a name given twice keeps its
// first place and takes its last value, as a dictionary would.
void appendJSONObject(std::string& out, const std::vector<std::pair<std::string, std::string>>& pairs) {
    out += '{';
    bool first = true;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = pairs[j].first == pairs[i].first;
        if (seen) continue;
        const std::string* value = &pairs[i].second;
        // Runs to the end without stopping at a match, so the last value wins: a=1, b=2, a=3 gives
        // {"a":"3","b":"2"}.
        for (std::size_t j = i + 1; j < pairs.size(); ++j)
            if (pairs[j].first == pairs[i].first) value = &pairs[j].second;
        if (!first) out += ',';
        first = false;
        appendJSONString(out, pairs[i].first);
        out += ':';
        appendJSONString(out, *value);
    }
    out += '}';
}
}  // namespace

SimElement& SimElement::attr(std::string name, std::string value) {
    attributes.emplace_back(std::move(name), std::move(value));
    return *this;
}

SimElement& SimElement::css(std::string property, std::string value) {
    style.emplace_back(std::move(property), std::move(value));
    return *this;
}

SimElement& SimElement::startFrom(std::string property, std::string value) {
    from.emplace_back(std::move(property), std::move(value));
    return *this;
}

// The pointer leads into the vector, so a later attr() can leave it dangling. Of a name given
// twice this finds the first value.
const std::string* SimElement::attribute(std::string_view name) const {
    for (const auto& [n, v] : attributes)
        if (n == name) return &v;
    return nullptr;
}

const std::string* SimElement::styleValue(std::string_view property) const {
    for (const auto& [n, v] : style)
        if (n == property) return &v;
    return nullptr;
}

std::string escapeHTML(std::string_view text) { return escapeMarkupText(text); }

void SimElement::appendHTML(std::string& out) const {
    out += '<';
    out += tag;
    if (!key.empty()) out += " data-k=\"" + escapeHTML(key) + '"';
    // Only the value is escaped; the tag and the name go out as given, so callers must pass plain
    // names.
    for (const auto& [n, v] : attributes) out += ' ' + n + "=\"" + escapeHTML(v) + '"';
    if (!style.empty()) {
        out += " style=\"";
        // A quoted font name would otherwise end the style attribute at its first quote.
        for (const auto& [p, v] : style) out += escapeHTML(p) + ':' + escapeHTML(v) + ';';
        out += '"';
    }
    out += '>';
    if (isVoid(tag)) return;
    out += escapeHTML(text);
    for (const auto& c : children) c.appendHTML(out);
    out += "</" + tag + '>';
}

std::string SimElement::html() const {
    std::string out;
    appendHTML(out);
    return out;
}

Value SimElement::toValue() const {
    Dict d;
    d.set("t", tag);
    d.set("k", key);
    if (!attributes.empty()) {
        Dict a;
        for (const auto& [n, v] : attributes) a.set(n, v);
        d.set("a", Value(std::move(a)));
    }
    if (!style.empty()) {
        Dict s;
        for (const auto& [p, v] : style) s.set(p, v);
        d.set("s", Value(std::move(s)));
    }
    if (!from.empty()) {
        Dict f;
        for (const auto& [p, v] : from) f.set(p, v);
        d.set("f", Value(std::move(f)));
    }
    if (!text.empty()) d.set("x", text);
    if (!children.empty()) {
        Array c;
        c.reserve(children.size());
        for (const auto& e : children) c.push_back(e.toValue());
        d.set("c", Value(std::move(c)));
    }
    return Value(std::move(d));
}

// The tag and the key are written even when empty, the other members only when they hold
// something: a div with key "a" alone gives {"t":"div","k":"a"}.
void SimElement::appendJSON(std::string& out) const {
    out += "{\"t\":";
    appendJSONString(out, tag);
    out += ",\"k\":";
    appendJSONString(out, key);
    if (!attributes.empty()) {
        out += ",\"a\":";
        appendJSONObject(out, attributes);
    }
    if (!style.empty()) {
        out += ",\"s\":";
        appendJSONObject(out, style);
    }
    if (!from.empty()) {
        out += ",\"f\":";
        appendJSONObject(out, from);
    }
    if (!text.empty()) {
        out += ",\"x\":";
        appendJSONString(out, text);
    }
    if (!children.empty()) {
        out += ",\"c\":[";
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i) out += ',';
            children[i].appendJSON(out);
        }
        out += ']';
    }
    out += '}';
}

std::string SimElement::json() const {
    std::string out;
    appendJSON(out);
    return out;
}

// n counts bytes, so the result has 2n characters; the high half of a byte comes first, 0xa7
// giving "a7".
std::string randomHex(std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : randomBytes(n)) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace pf
