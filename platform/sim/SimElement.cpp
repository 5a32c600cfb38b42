#include "platform/sim/SimElement.h"

#include <cstdio>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace pf {

namespace {
bool isVoid(const std::string& tag) { return tag == "img" || tag == "input"; }

// Well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool wellFormedUTF8(std::string_view s) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = at(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c == 0xE0) lo = 0xA0;
        else if (c == 0xED) hi = 0x9F;
        else if (c == 0xF0) lo = 0x90;
        else if (c == 0xF4) hi = 0x8F;
        if (at(i + 1) < lo || at(i + 1) > hi) return false;
        for (std::size_t k = 2; k < n; ++k)
            if (at(i + k) < 0x80 || at(i + k) > 0xBF) return false;
        i += n;
    }
    return true;
}

// A JSON string as toJSONString writes it: UTF-8 kept, control characters
// escaped; text that is not UTF-8 goes through toJSONString itself.
void appendJSONString(std::string& out, std::string_view s) {
    if (!wellFormedUTF8(s)) {
        out += toJSONString(Value(std::string(s)));
        return;
    }
    out += '"';
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", c);
                    out += code;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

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
    for (const auto& [n, v] : attributes) out += ' ' + n + "=\"" + escapeHTML(v) + '"';
    if (!style.empty()) {
        out += " style=\"";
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
    if (!text.empty()) d.set("x", text);
    if (!children.empty()) {
        Array c;
        c.reserve(children.size());
        for (const auto& e : children) c.push_back(e.toValue());
        d.set("c", Value(std::move(c)));
    }
    return Value(std::move(d));
}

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

}  // namespace pf
