/*
 * Implements a value that carries its type at run time, and the dictionary built from such values.
 * type_ says where the content is: numbers, booleans and dates in u_, while texts, arrays, dicts,
 * bytes and objects are behind the shared pointer p_. Several values can share one payload, so
 * changes go through mutableArray() or mutableDict(), which call detach() first. Reading a value
 * as a type it does not hold gives a conversion or an empty result. Dict searches its entries one
 * after the other and appends new keys at the end.
 */
#include "platform/foundation/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Text.h"

namespace pf {

namespace {
// Handed out by reference when a value holds another type, so that str(), arrayValue(),
// dictValue() and bytesValue() have something lasting to refer to.
const std::string kEmptyString;
const Array kEmptyArray;
const Dict kEmptyDict;
const Bytes kEmptyBytes;

// The payload of a value going away: moved out when no other value shares
// it, else copied (the others keep theirs).
template <class T>
T takeOrCopy(std::shared_ptr<void>& payload) {
    // The cast is unchecked, so callers compare type_ with T first. After a move the payload stays
    // in place in its moved-from state, and the value's content should not be relied on again.
    auto* held = static_cast<T*>(payload.get());
    return payload.use_count() == 1 ? std::move(*held) : *held;
}

// Leading integer of a text the way the phone reads it: optional blanks, an
// optional sign, then as many digits as there are.
std::int64_t leadingInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    std::int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        int digit = s[i] - '0';
        // Tested before multiplying, because signed overflow is undefined. Numbers out of range
        // are clamped: twenty nines give INT64_MAX, or INT64_MIN behind a minus sign.
        if (v > (INT64_MAX - digit) / 10) return neg ? INT64_MIN : INT64_MAX;
        v = v * 10 + digit;
    }
    return neg ? -v : v;
}

// NSDate's description: "2026-12-13 13:27:13 +0000".
std::string formatDateUTC(Date d) {
    // Rounds down, so that times before 1970 fall into the right second: -0.5 becomes -1 and
    // prints 1969-12-31 23:59:59 +0000, where a plain cast would give 0.
    std::time_t t = static_cast<std::time_t>(std::floor(d.seconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm);
    return buf;
}

double leadingDouble(std::string_view s) {
    // strtod() needs a terminated text, which a string_view does not promise. It stops where the
    // number stops, so "1.5kg" gives 1.5; an end that has not moved means there was no number.
    std::string copy(s);
    char* end = nullptr;
    double d = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return 0;
    return d;
}
}  // namespace

Dict::Dict(std::initializer_list<Entry> entries) {
    // Going through set() keeps the keys unique: a repeated key stays at its first place and takes
    // the last value.
    for (const auto& e : entries) set(e.first, e.second);
}

const Value* Dict::find(std::string_view key) const& {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* Dict::find(std::string_view key) & {
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

void Dict::set(std::string key, Value value) {
    // Setting nil removes the key, so a dict filled through set() holds no nil entries and a
    // missing key is the one way to say "nothing".
    if (value.isNil()) {
        remove(key);
        return;
    }
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

bool Dict::remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<std::string> Dict::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

// The order of the entries does not count. Equal sizes and a match in b for each entry of a are
// enough, because set() keeps the keys unique.
bool operator==(const Dict& a, const Dict& b) {
    if (a.size() != b.size()) return false;
    for (const auto& e : a.entries_) {
        const Value* other = b.find(e.first);
        if (!other || !(*other == e.second)) return false;
    }
    return true;
}

// A null pointer becomes nil and not an empty text; no payload is made for it.
Value::Value(const char* s) : type_(s ? Type::String : Type::Nil) {
    if (s) p_ = std::make_shared<std::string>(s);
}
Value::Value(std::string s) : type_(Type::String), p_(std::make_shared<std::string>(std::move(s))) {}
Value::Value(std::string_view s) : type_(Type::String), p_(std::make_shared<std::string>(s)) {}
Value::Value(pf::Array a) : type_(Type::Array), p_(std::make_shared<pf::Array>(std::move(a))) {}
Value::Value(pf::Dict d) : type_(Type::Dict), p_(std::make_shared<pf::Dict>(std::move(d))) {}
Value::Value(pf::Bytes b) : type_(Type::Bytes), p_(std::make_shared<pf::Bytes>(std::move(b))) {}
Value::Value(pf::Date d) : type_(Type::Date) { u_.d = d.seconds; }
// type_ looks at o before p_ takes it. Members are initialised in the order the class declares
// them, so type_ has to be declared before p_; the other way round, each object would turn into
// nil.
Value::Value(std::shared_ptr<NSObject> o) : type_(o ? Type::Object : Type::Nil), p_(std::move(o)) {}

// Null is a type of its own: it does not equal nil, and it prints as "<null>" where nil prints as
// "(null)".
Value Value::null() {
    Value v;
    v.type_ = Type::Null;
    return v;
}

Value Value::array(std::initializer_list<Value> items) { return Value(pf::Array(items)); }
Value Value::dict(std::initializer_list<std::pair<std::string, Value>> entries) { return Value(pf::Dict(entries)); }

std::int64_t Value::integerValue() const {
    switch (type_) {
        case Type::Bool:
            return u_.b ? 1 : 0;
        case Type::Int:
            return u_.i;
        case Type::Double:
            // Casting NaN or a number out of range to an integer is undefined, so these cases are
            // answered first. The limits lie a little inside the 64-bit range (about 9.223e18);
            // between them the cast cuts off the fraction, so -2.7 gives -2.
            if (std::isnan(u_.d)) return 0;
            if (u_.d >= 9.2e18) return INT64_MAX;
            if (u_.d <= -9.2e18) return INT64_MIN;
            return static_cast<std::int64_t>(u_.d);
        case Type::String:
            return leadingInteger(str());
        default:
            return 0;
    }
}

double Value::doubleValue() const {
    switch (type_) {
        case Type::Bool:
            return u_.b ? 1 : 0;
        case Type::Int:
            return static_cast<double>(u_.i);
        case Type::Double:
            return u_.d;
        case Type::String:
            return leadingDouble(str());
        // A date answers with its seconds here, while integerValue() gives 0 for it.
        case Type::Date:
            return u_.d;
        default:
            return 0;
    }
}

bool Value::boolValue() const {
    switch (type_) {
        case Type::Bool:
            return u_.b;
        case Type::Int:
            return u_.i != 0;
        case Type::Double:
            return u_.d != 0;
        case Type::String: {
            // The phone: true for a leading Y, y, T, t or a non-zero digit.
            const std::string& s = str();
            // Blanks, one sign and leading zeros are passed over, and the next character decides:
            // "007" is true by its 7, "0.5" is false because it stops at the point, and "000" is
            // false because nothing is left.
            std::size_t i = 0;
            while (i < s.size() && s[i] == ' ') ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
            while (i < s.size() && s[i] == '0') ++i;
            if (i >= s.size()) return false;
            char c = s[i];
            return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
        }
        default:
            return false;
    }
}

const std::string& Value::str() const& {
    return type_ == Type::String ? *static_cast<const std::string*>(p_.get()) : kEmptyString;
}
// A value about to go away returns the text itself, since a reference into its payload could
// dangle. The array, dict and bytes overloads for such values do the same.
std::string Value::str() && { return type_ == Type::String ? takeOrCopy<std::string>(p_) : std::string(); }

// Shortest text that reads back as the same double, as the phone prints
// it: what "%.*g" gives with the least precision that reads back. The
// shortest digits come from std::to_chars (the least that read back, the
// nearest among them, as printf's rounding at that precision gives), and
// are written in %g's layout: plain, or with an exponent when it is below
// -4 or at least the number of digits; integers below 1e15 are written
// whole.
std::string describeNumber(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[40];
    // Below 1e15 a whole number fits a long long exactly, so it needs no exponent or point.
    // Negative zero comes out as "0".
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        auto end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d)).ptr;
        return std::string(buf, end);
    }
    // The scientific form separates digits and exponent for the layout below: 1234.5 arrives as
    // "1.2345e+03", which gives the digits "12345" and the exponent 3. to_chars() writes no
    // terminating zero, hence the explicit length.
    auto end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific).ptr;
    std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const std::size_t e = sci.find('e');
    std::string digits(1, sci[0]);
    // With a single digit there is no point, as in "1e+20", and the "e" is at index 1.
    if (e > 1) digits.append(sci.substr(2, e - 2));  // after the point
    int exponent = 0;
    // from_chars() does not accept a plus sign, so it is stepped over; a minus sign is left for it
    // to read.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    const int precision = static_cast<int>(digits.size());
    // 1.5e-7 prints as "1.5e-07" and 1e15 as "1e+15": as with printf, the exponent has a sign and
    // at least two digits.
    if (exponent < -4 || exponent >= precision) {
        out += digits[0];
        if (precision > 1) out.append(".").append(digits, 1);
        out += exponent < 0 ? "e-" : "e+";
        if (std::abs(exponent) < 10) out += '0';
        return out + std::to_string(std::abs(exponent));
    }
    // The zeros between the point and the first digit number one less than the exponent's size:
    // 0.00012 has the digits "12" and the exponent -4, so three zeros are written.
    if (exponent < 0) return out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    out.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
    // The point is written only when digits remain behind it: 1234.5 has one left, while a
    // 16-digit whole number with the exponent 15 has none.
    if (exponent + 1 < precision) out.append(".").append(digits, static_cast<std::size_t>(exponent) + 1);
    return out;
}

std::string Value::description() const {
    switch (type_) {
        case Type::Nil:
            return "(null)";
        case Type::Null:
            return "<null>";
        case Type::Bool:
            return u_.b ? "1" : "0";
        case Type::Int:
            return std::to_string(u_.i);
        case Type::Double:
            return describeNumber(u_.d);
        case Type::String:
            return str();
        case Type::Array: {
            std::string out = "(\n";
            const auto& a = arrayValue();
            for (std::size_t i = 0; i < a.size(); ++i) {
                // An item that prints over several lines is inserted as it is, so only its first
                // line gets the indent.
                out += "    " + a[i].description();
                out += i + 1 < a.size() ? ",\n" : "\n";
            }
            return out + ")";
        }
        case Type::Dict: {
            std::string out = "{\n";
            for (const auto& [k, v] : dictValue()) out += "    " + k + " = " + v.description() + ";\n";
            return out + "}";
        }
        case Type::Bytes: {
            static const char* hex = "0123456789abcdef";
            std::string out = "<";
            const auto& b = bytesValue();
            for (std::size_t i = 0; i < b.size(); ++i) {
                // A blank goes before every fourth byte except the first: five bytes print as
                // "<01020304 05>".
                if (i && i % 4 == 0) out += ' ';
                out += hex[b[i] >> 4];
                out += hex[b[i] & 15];
            }
            return out + ">";
        }
        case Type::Date:
            return formatDateUTC(dateValue());
        case Type::Object:
            return object()->description();
    }
    return {};
}

// Unlike description(), it gives an empty text for nil, arrays, dicts and other types that are
// neither text nor number, so their printed form does not pass for content.
std::string Value::stringValue() const {
    if (isString() || isNumber()) return description();
    return {};
}

// Nil comes back for a missing key and for a value that cannot be looked into, so lookups can be
// chained, as in v["a"]["b"], without testing each step.
Value Value::operator[](std::string_view key) const {
    if (type_ == Type::Dict) {
        if (const Value* v = dictValue().find(key)) return *v;
        return {};
    }
    if (type_ == Type::Object) return object()->valueForKey(std::string(key));
    return {};
}

Value Value::operator[](std::size_t index) const {
    if (type_ != Type::Array) return {};
    const auto& a = arrayValue();
    return index < a.size() ? a[index] : Value();
}

Value Value::operator[](int index) const {
    // Without this check a negative index would turn into a huge unsigned one.
    if (index < 0) return {};
    return (*this)[static_cast<std::size_t>(index)];
}

bool Value::containsKey(std::string_view key) const { return type_ == Type::Dict && dictValue().find(key) != nullptr; }

std::size_t Value::count() const {
    switch (type_) {
        case Type::Array:
            return arrayValue().size();
        case Type::Dict:
            return dictValue().size();
        case Type::Bytes:
            return bytesValue().size();
        case Type::String:
            // Counts UTF-16 units and not bytes: "é" counts 1 and U+1F600 counts 2.
            return utf16Length(str());
        default:
            return 0;
    }
}

const pf::Array& Value::arrayValue() const& {
    return type_ == Type::Array ? *static_cast<const pf::Array*>(p_.get()) : kEmptyArray;
}
pf::Array Value::arrayValue() && { return type_ == Type::Array ? takeOrCopy<pf::Array>(p_) : pf::Array(); }
const pf::Dict& Value::dictValue() const& {
    return type_ == Type::Dict ? *static_cast<const pf::Dict*>(p_.get()) : kEmptyDict;
}
pf::Dict Value::dictValue() && { return type_ == Type::Dict ? takeOrCopy<pf::Dict>(p_) : pf::Dict(); }
const pf::Bytes& Value::bytesValue() const& {
    return type_ == Type::Bytes ? *static_cast<const pf::Bytes*>(p_.get()) : kEmptyBytes;
}
pf::Bytes Value::bytesValue() && { return type_ == Type::Bytes ? takeOrCopy<pf::Bytes>(p_) : pf::Bytes(); }
pf::Date Value::dateValue() const { return type_ == Type::Date ? pf::Date{u_.d} : pf::Date{}; }

std::shared_ptr<NSObject> Value::object() const {
    // The constructor stored the pointer as an NSObject pointer, so casting back to that same type
    // is right. The result shares ownership and keeps the object alive beyond this value.
    return type_ == Type::Object ? std::static_pointer_cast<NSObject>(p_) : nullptr;
}

// Gives this value a payload of its own before a change, so that other values sharing the old one
// do not see it. The copy goes one level deep: values nested in it still share their payloads and
// detach when they are changed themselves. Objects are not copied and stay shared.
void Value::detach() {
    if (!p_ || p_.use_count() == 1) return;
    switch (type_) {
        case Type::String:
            p_ = std::make_shared<std::string>(str());
            break;
        case Type::Array:
            p_ = std::make_shared<pf::Array>(arrayValue());
            break;
        case Type::Dict:
            p_ = std::make_shared<pf::Dict>(dictValue());
            break;
        case Type::Bytes:
            p_ = std::make_shared<pf::Bytes>(bytesValue());
            break;
        default:
            break;
    }
}

// A value of another type is replaced by an empty array, and what it held is dropped. The
// reference is good for changes only until the value is copied: after that the payload is shared
// again, and writing through the old reference would show in the copy too. mutableDict() works the
// same way.
pf::Array& Value::mutableArray() & {
    if (type_ != Type::Array) *this = Value(pf::Array{});
    detach();
    return *static_cast<pf::Array*>(p_.get());
}

pf::Dict& Value::mutableDict() & {
    if (type_ != Type::Dict) *this = Value(pf::Dict{});
    detach();
    return *static_cast<pf::Dict*>(p_.get());
}

void Value::removeObjectForKey(std::string_view key) {
    // Without this test mutableDict() would turn a value of another type into an empty dict.
    if (type_ != Type::Dict) return;
    mutableDict().remove(key);
}

void Value::addObjectsFromArray(const Value& other) {
    // A receiver that is not an array starts as an empty one. An other that is not an array adds
    // nothing, as its arrayValue() is empty.
    auto& a = mutableArray();
    for (const auto& v : other.arrayValue()) a.push_back(v);
}

bool operator==(const Value& a, const Value& b) {
    // Numbers are compared across types, so the integer 1 equals the double 1.0. Two integers are
    // compared as integers, because doubles cannot tell large neighbours such as 2^53 and 2^53 + 1
    // apart.
    if (a.isNumber() && b.isNumber()) {
        if (a.isDouble() || b.isDouble()) return a.doubleValue() == b.doubleValue();
        return a.integerValue() == b.integerValue();
    }
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
        case Value::Type::Nil:
        case Value::Type::Null:
            return true;
        case Value::Type::String:
            return a.str() == b.str();
        case Value::Type::Array:
            return a.arrayValue() == b.arrayValue();
        case Value::Type::Dict:
            return a.dictValue() == b.dictValue();
        case Value::Type::Bytes:
            return a.bytesValue() == b.bytesValue();
        case Value::Type::Date:
            return a.u_.d == b.u_.d;
        case Value::Type::Object:
            // Objects are equal only when they are the same instance; their contents are not
            // compared.
            return a.p_ == b.p_;
        default:
            return false;
    }
}

}  // namespace pf
