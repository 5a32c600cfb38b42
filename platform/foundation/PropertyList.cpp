/*
 * Turns property list text into a Value tree. libxml2 parses the text into a document, and read()
 * then walks its elements recursively, picking the Value kind by tag name. A failure at any level
 * travels up as nullopt through the enclosing arrays and dicts, so a caller gets nil rather than a
 * partial tree. The file loader adds one condition, that the root be a dict.
 */
#include "platform/foundation/PropertyList.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSTimeZone.h"

namespace pf {

namespace {

// read() recurses once per nested container, so this bounds the stack it uses. The root value is
// level 1.
constexpr int kMaxDepth = 512;

bool is(const xmlNode* n, const char* name) {
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Joins only the text directly under n, since a comment can split it: text a, a comment, then text
// b gives "ab".
std::string textOf(const xmlNode* n) {
    std::string out;
    for (const xmlNode* c = n->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            out += reinterpret_cast<const char*>(c->content ? c->content : reinterpret_cast<const xmlChar*>(""));
    return out;
}

std::string trimmed(std::string s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::optional<Value> read(const xmlNode* n, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    if (is(n, "string")) return Value(textOf(n));
    if (is(n, "true")) return Value(true);
    if (is(n, "false")) return Value(false);
    if (is(n, "integer")) {
        std::string t = trimmed(textOf(n));
        char* end = nullptr;
        long long v = std::strtoll(t.c_str(), &end, 10);
        // "12x" leaves end at the x and is refused. The empty check is needed as well: strtoll on
        // "" stops at the terminator and would pass as 0.
        if (t.empty() || *end) return std::nullopt;
        return Value(v);
    }
    if (is(n, "real")) {
        std::string t = trimmed(textOf(n));
        char* end = nullptr;
        double v = std::strtod(t.c_str(), &end);
        if (t.empty() || *end) return std::nullopt;
        return Value(v);
    }
    if (is(n, "data")) {
        // Base64 is usually wrapped and indented over several lines, so whitespace goes before
        // decoding.
        std::string t;
        for (char c : textOf(n))
            if (!std::isspace(static_cast<unsigned char>(c))) t += c;
        auto bytes = base64Decode(t);
        if (!bytes) return std::nullopt;
        return Value(*bytes);
    }
    if (is(n, "date")) {
        NSDateFormatter f;
        f.setDateFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
        // The quoted 'Z' in the format is matched as a plain letter and sets no zone, so UTC has
        // to be given here.
        if (auto utc = NSTimeZone::timeZoneWithName("UTC")) f.setTimeZone(*utc);
        auto d = f.dateFromString(trimmed(textOf(n)));
        if (!d) return std::nullopt;
        return Value(*d);
    }
    if (is(n, "array")) {
        Value out = Value::array();
        for (const xmlNode* c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            auto v = read(c, depth + 1);
            if (!v) return std::nullopt;
            out.addObject(std::move(*v));
        }
        return out;
    }
    if (is(n, "dict")) {
        Value out = Value::dict();
        // Set between a key and its value. Being optional, it tells an empty key text from no key;
        // one still set at the end had no value and fails the dict.
        std::optional<std::string> key;
        for (const xmlNode* c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (!key) {
                if (!is(c, "key")) return std::nullopt;
                key = textOf(c);
                continue;
            }
            auto v = read(c, depth + 1);
            if (!v) return std::nullopt;
            out.setObject(std::move(*v), *key);
            key.reset();
        }
        if (key) return std::nullopt;
        return out;
    }
    return std::nullopt;
}

}  // namespace

Value propertyListFromXML(std::string_view xml) {
    if (xml.empty()) return {};
    // Freed on every return path. read() copies text out, so no Value points into the document.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "plist.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA),
        &xmlFreeDoc);
    if (!doc) return {};
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || !is(root, "plist")) return {};
    // The first element is the root value; whitespace nodes before it are skipped and later
    // elements are not read.
    for (const xmlNode* c = root->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        auto v = read(c, 1);
        return v ? *v : Value();
    }
    return {};
}

Value dictionaryWithContentsOfFile(const std::string& path) {
    auto text = readFile(path);
    if (!text) return {};
    Value v = propertyListFromXML(*text);
    return v.isDict() ? v : Value();
}

}  // namespace pf
