/*
 * Turns a hospital system's XML answer into a result code, a description and records of texts.
 * read parses and checks the envelope once and keeps the document; records then finds the item
 * nodes through items and builds each with record, which calls itself for nested lists. The nodes
 * handed out belong to the document held by the answer, so they must not be used after it is gone,
 * while the records hold texts.
 */
#include "registration/HospitalAnswer.h"

#include <cctype>
#include <cstdlib>

namespace qv {

using pf::Value;

namespace {

bool named(const xmlNode* n, std::string_view name) { return n->type == XML_ELEMENT_NODE && nodeName(n) == name; }

// Walks depth first, so the matches come in document order. It also searches inside a match, so an
// element nested in another of the same name is listed as well.
void collect(xmlNode* n, std::string_view name, std::vector<xmlNode*>& out) {
    for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (nodeName(n) == name) out.push_back(n);
        collect(n->children, name, out);
    }
}

// "0", "00", " 0", "-3", "404abc" read; "", "x", " " do not.
std::optional<long> readCode(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // No digit after the blanks and sign means no number. For " -3" start is 1 and digits is 2,
    // and the scan ends at 3, so the code reads as -3.
    if (i == digits) return std::nullopt;
    // strtol stops at the first non-digit and clamps a number too large for long to its limit,
    // which is not 0 and so still counts as a failure.
    return std::strtol(text.c_str() + start, nullptr, 10);
}

}  // namespace

xmlNode* HospitalAnswer::child(xmlNode* parent, std::string_view name) {
    // Accepting null lets lookups be chained, as items does when there is no ResultList.
    if (!parent) return nullptr;
    for (xmlNode* c = parent->children; c; c = c->next)
        if (named(c, name)) return c;
    return nullptr;
}

std::vector<xmlNode*> HospitalAnswer::children(xmlNode* parent, std::string_view name) {
    std::vector<xmlNode*> out;
    if (!parent) return out;
    for (xmlNode* c = parent->children; c; c = c->next)
        if (named(c, name)) out.push_back(c);
    return out;
}

std::string HospitalAnswer::text(xmlNode* node) {
    std::string out;
    if (!node) return out;
    // The texts of an item's children are plain: most are one text node.
    if (node->children && !node->children->next && node->children->type == XML_TEXT_NODE)
        return reinterpret_cast<const char*>(node->children->content);
    // Covers an empty element, CDATA and mixed content. xmlNodeGetContent returns a newly
    // allocated string, which adoptXMLString takes over.
    return adoptXMLString(xmlNodeGetContent(node)).value_or("");
}

HospitalAnswer HospitalAnswer::read(std::string_view document, Desc descRule) {
    HospitalAnswer a;
    a.doc_ = parseOutsideXML(document);
    if (!a.doc_) throw UnreadableAnswer("the answer is not XML");
    xmlNode* root = xmlDocGetRootElement(a.doc_.get());
    if (!root || !named(root, "Response")) throw UnreadableAnswer("no Response");
    a.response_ = root;
    xmlNode* desc = child(root, "ResultDesc");
    // Checked before the code, so under Always an answer lacking both is reported as having no
    // ResultDesc.
    if (descRule == Desc::Always && !desc) throw UnreadableAnswer("no ResultDesc");
    xmlNode* code = child(root, "ResultCode");
    if (!code) throw UnreadableAnswer("no ResultCode");
    a.codeText_ = text(code);
    auto number = readCode(a.codeText_);
    if (!number) throw UnreadableAnswer("ResultCode \"" + a.codeText_ + "\" is not a number");
    a.code_ = *number;
    // Code "5" without a description throws under OnFailure, but under Never it is accepted with
    // an empty desc_.
    if (a.code_ != 0 && descRule == Desc::OnFailure && !desc) throw UnreadableAnswer("no ResultDesc");
    if (desc && descRule != Desc::Never) a.desc_ = text(desc);
    return a;
}

std::vector<xmlNode*> HospitalAnswer::items(HospitalItems::From from, std::string_view name) const {
    // The any-name case needs its own loop, since children compares names literally and would look
    // for an element called "*".
    if (from == HospitalItems::From::ResultList && name == HospitalItems::kAnyName) {
        std::vector<xmlNode*> out;
        if (xmlNode* list = child(response_, "ResultList"))
            for (xmlNode* c = list->children; c; c = c->next)
                if (c->type == XML_ELEMENT_NODE) out.push_back(c);
        return out;
    }
    if (from == HospitalItems::From::ResultList) return children(child(response_, "ResultList"), name);
    std::vector<xmlNode*> out;
    // The search starts at Response itself and ignores ResultList.
    collect(response_, name, out);
    return out;
}

Value HospitalAnswer::record(xmlNode* item, const std::vector<HospitalField>& fields) {
    Value r = Value::dict();
    for (const auto& f : fields) {
        xmlNode* c = child(item, f.name);
        // A child that is present but empty stores an empty text; the fallback is only for a child
        // that is absent. Of several children with one name, the first counts.
        if (c) r.setObject(Value(text(c)), f.name);
        else if (f.kind == HospitalField::Kind::Defaulted) r.setObject(Value(f.fallback), f.name);
        else if (f.kind == HospitalField::Kind::Mandatory) throw UnreadableAnswer("an item lacks " + f.name);
    }
    return r;
}

Value HospitalAnswer::record(xmlNode* item, const HospitalItems& spec) {
    Value r = record(item, spec.fields);
    for (const auto& l : spec.lists) {
        // An empty container name means the inner items stand directly in the item, so parent is
        // then the item itself.
        xmlNode* parent = l.container.empty() ? item : child(item, l.container);
        if (!parent) {
            if (l.kind == HospitalField::Kind::Mandatory) throw UnreadableAnswer("an item lacks " + l.container);
            if (l.kind == HospitalField::Kind::Defaulted) r.setObject(Value::array(), l.key);
            continue;
        }
        Value inner = Value::array();
        // Each inner item is read by its own spec, which may hold further lists. items must be set
        // for this, and kAnyName has no special meaning here.
        for (xmlNode* c : children(parent, l.items->name)) inner.addObject(record(c, *l.items));
        // A container without matching children gives an empty array, whatever the kind.
        r.setObject(inner, l.key);
    }
    return r;
}

Value HospitalAnswer::records(const HospitalItems& spec) const {
    if (spec.from == HospitalItems::From::ResultList && spec.listRequired && !child(response_, "ResultList"))
        throw UnreadableAnswer("no ResultList");
    Value list = Value::array();
    // One item lacking a mandatory part throws out of the loop, so the caller gets no partial
    // list.
    for (xmlNode* item : items(spec.from, spec.name)) list.addObject(record(item, spec));
    return list;
}

}  // namespace qv
