// The reading of a hospital system's answer document: the root `Response`,
// its `ResultCode` (a decimal number after optional blanks and sign: "0",
// "00" and " 0" are success; an empty or non-numeric code cannot be read),
// `ResultDesc`, and the items, either the children of one name of the first
// `ResultList` or every element of one name anywhere ("//Name"), each made
// into a record of texts by its fields' kinds. Names match exactly
// (`lockOrder` is not `LockOrder`). What cannot be read throws
// UnreadableAnswer.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/SoapXML.h"
#include "platform/foundation/Value.h"

namespace qv {

struct UnreadableAnswer : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One child text that a screen takes from an item.
struct HospitalField {
    enum class Kind {
        Optional,   // the key only when the child is there
        Defaulted,  // a missing child gives the fallback text
        Mandatory,  // a missing child makes the answer unreadable
    };
    std::string name;
    Kind kind = Kind::Optional;
    std::string fallback;
};
inline HospitalField optionalField(std::string name) { return {std::move(name), HospitalField::Kind::Optional, {}}; }
inline HospitalField mandatoryField(std::string name) { return {std::move(name), HospitalField::Kind::Mandatory, {}}; }
inline HospitalField defaultedField(std::string name, std::string fallback = {}) {
    return {std::move(name), HospitalField::Kind::Defaulted, std::move(fallback)};
}

struct HospitalItems;

// A list of further items inside each item, kept under `key` as an array:
// the children named by the inner spec of the item's first `container`
// child (of the item itself when `container` is empty). A missing container
// follows the kind's rule: no key, an empty list, or an unreadable answer.
struct HospitalList {
    std::string key;
    std::string container;
    HospitalField::Kind kind = HospitalField::Kind::Optional;
    std::shared_ptr<const HospitalItems> items;
};

// Where a code's items stand and what is taken of each. The name kAnyName
// takes every child element of the first ResultList, whatever its name.
struct HospitalItems {
    enum class From { ResultList, Anywhere };
    static constexpr std::string_view kAnyName = "*";
    From from = From::ResultList;
    std::string name;
    std::vector<HospitalField> fields;
    std::vector<HospitalList> lists;
    // A successful answer without ResultList cannot be read (it is not an
    // empty list); an answer whose list may be left out says so here.
    bool listRequired = true;
};

class HospitalAnswer {
public:
    enum class Desc {
        OnFailure,  // ResultDesc is needed when the code is not 0
        Always,     // read before the code: needed in every answer
        Never,      // not read
    };

    // Throws UnreadableAnswer for a text that is not XML, no Response, no
    // readable ResultCode, or a ResultDesc the rule needs.
    static HospitalAnswer read(std::string_view document, Desc desc = Desc::OnFailure);

    long code() const { return code_; }
    const std::string& codeText() const { return codeText_; }
    bool succeeded() const { return code_ == 0; }
    const std::string& desc() const { return desc_; }

    std::vector<xmlNode*> items(HospitalItems::From from, std::string_view name) const;
    // The records of the items, in document order; throws on a missing
    // mandatory field and on a missing ResultList its items need.
    pf::Value records(const HospitalItems& spec) const;
    static pf::Value record(xmlNode* item, const std::vector<HospitalField>& fields);
    static pf::Value record(xmlNode* item, const HospitalItems& spec);

    // The first child element of that name, or null.
    static xmlNode* child(xmlNode* parent, std::string_view name);
    static std::vector<xmlNode*> children(xmlNode* parent, std::string_view name);
    static std::string text(xmlNode* node);

private:
    XMLDocPtr doc_;
    xmlNode* response_ = nullptr;
    long code_ = 0;
    std::string codeText_, desc_;
};

}  // namespace qv
