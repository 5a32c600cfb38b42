// The dynamic value that stands in for the phone's untyped object.
//
// A Value is nil, null, a boolean, an integer, a floating number, a text, an
// array, an ordered dictionary, bytes, a date or a handle to any other object.
// Containers have value semantics with copy-on-write: copying a Value is cheap,
// and changing a copy never changes the original. Lookups never fail: a
// missing key, a lookup on a non-container, an index past the end give nil.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

class NSObject;
class Value;

using Bytes = std::vector<std::uint8_t>;

// A point in time, seconds since 1970-01-01 00:00:00 UTC (the phone's dates
// count from 2001, but only differences and formatted texts are ever seen).
struct Date {
    double seconds = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

class Dict;
using Array = std::vector<Value>;

class Value {
public:
    enum class Type { Nil, Null, Bool, Int, Double, String, Array, Dict, Bytes, Date, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : type_(Type::Bool) { u_.b = b; }
    Value(int i) : type_(Type::Int) { u_.i = i; }
    Value(long i) : type_(Type::Int) { u_.i = i; }
    Value(long long i) : type_(Type::Int) { u_.i = i; }
    Value(unsigned i) : type_(Type::Int) { u_.i = i; }
    Value(unsigned long i) : type_(Type::Int) { u_.i = static_cast<std::int64_t>(i); }
    Value(unsigned long long i) : type_(Type::Int) { u_.i = static_cast<std::int64_t>(i); }
    Value(double d) : type_(Type::Double) { u_.d = d; }
    Value(float d) : type_(Type::Double) { u_.d = d; }
    Value(const char* s);
    Value(std::string s);
    Value(std::string_view s);
    Value(pf::Array a);
    Value(pf::Dict d);
    Value(pf::Bytes b);
    Value(pf::Date d);
    Value(std::shared_ptr<NSObject> o);
    template <class T>
    requires std::is_base_of_v<NSObject, T> Value(std::shared_ptr<T> o)
        : Value(std::static_pointer_cast<NSObject>(std::move(o))) {}

    static Value null();
    static Value array(std::initializer_list<Value> items = {});
    static Value dict(std::initializer_list<std::pair<std::string, Value>> entries = {});

    Type type() const { return type_; }
    bool isNil() const { return type_ == Type::Nil; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNilOrNull() const { return isNil() || isNull(); }
    bool isBool() const { return type_ == Type::Bool; }
    bool isInt() const { return type_ == Type::Int; }
    bool isDouble() const { return type_ == Type::Double; }
    bool isNumber() const { return isBool() || isInt() || isDouble(); }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isBytes() const { return type_ == Type::Bytes; }
    bool isDate() const { return type_ == Type::Date; }
    bool isObject() const { return type_ == Type::Object; }
    explicit operator bool() const { return !isNil(); }

    // Conversions as the phone makes them: integerValue of "12abc" is 12, of
    // nil 0; boolValue of "YES", "true" or a non-zero number is true.
    std::int64_t integerValue() const;
    int intValue() const { return static_cast<int>(integerValue()); }
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    bool boolValue() const;
    // The text of a string value, the empty text for anything else.
    //
    // This accessor and the containers' below lend a reference only while
    // the value lives on: a temporary (an answer a function returned, an
    // element looked up) hands out a copy, its own payload moved out when no
    // other value shares it, so that a loop over a temporary's array or a
    // name bound to a temporary's text never reads what the end of the
    // statement freed.
    const std::string& str() const&;
    std::string str() &&;
    // The text as %@ writes it: "(null)" for nil, "<null>" for null, "12" for
    // 12.0, "2.5", "1" for true, the text itself for a text.
    std::string description() const;
    // description() for numbers and texts, the empty text otherwise; used
    // where the phone sends stringValue or formats with %@ a value that may
    // be a number or a text.
    std::string stringValue() const;

    // Lookups.
    Value operator[](std::string_view key) const;
    Value operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Value operator[](std::size_t index) const;
    Value operator[](int index) const;
    Value objectForKey(std::string_view key) const { return (*this)[key]; }
    Value objectAtIndex(std::size_t index) const { return (*this)[index]; }
    bool containsKey(std::string_view key) const;
    // Number of elements of an array, entries of a dictionary, bytes of
    // bytes, UTF-16 units of a text; 0 for anything else.
    std::size_t count() const;

    const pf::Array& arrayValue() const&;  // empty when not an array
    pf::Array arrayValue() &&;
    const pf::Dict& dictValue() const&;  // empty when not a dictionary
    pf::Dict dictValue() &&;
    const pf::Bytes& bytesValue() const&;  // empty when not bytes
    pf::Bytes bytesValue() &&;
    pf::Date dateValue() const;  // epoch when not a date
    std::shared_ptr<NSObject> object() const;
    template <class T>
    std::shared_ptr<T> objectAs() const {
        return std::dynamic_pointer_cast<T>(object());
    }

    // Mutation with copy-on-write. A nil value becomes an empty container of
    // the asked kind; mutating a value of another kind replaces it. Only a
    // value that lives on lends its container to change (a temporary's
    // change would be lost with it).
    pf::Array& mutableArray() &;
    pf::Array& mutableArray() && = delete;
    pf::Dict& mutableDict() &;
    pf::Dict& mutableDict() && = delete;
    void setObject(Value v, std::string key);
    void removeObjectForKey(std::string_view key);
    void addObject(Value v) { mutableArray().push_back(std::move(v)); }
    void addObjectsFromArray(const Value& other);

    friend bool operator==(const Value& a, const Value& b);
    // Convenience comparison with a text: true only for a string value.
    bool operator==(std::string_view s) const { return isString() && str() == s; }
    bool operator==(const char* s) const { return *this == std::string_view(s); }

private:
    void detach();

    Type type_ = Type::Nil;
    union {
        bool b;
        std::int64_t i;
        double d;
    } u_{};
    // Heap payload shared between copies until one of them is changed.
    std::shared_ptr<void> p_;
};

// Insertion-ordered dictionary with text keys.
class Dict {
public:
    using Entry = std::pair<std::string, Value>;

    Dict() = default;
    Dict(std::initializer_list<Entry> entries);

    // The entry of a key, or null; only from a dictionary that lives on.
    const Value* find(std::string_view key) const&;
    Value* find(std::string_view key) &;
    Value* find(std::string_view key) && = delete;
    // Setting nil removes the key, as setObject:forKey: with nil would.
    void set(std::string key, Value value);
    bool remove(std::string_view key);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> keys() const;

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const Dict& a, const Dict& b);

private:
    std::vector<Entry> entries_;
};

inline void Value::setObject(Value v, std::string key) { mutableDict().set(std::move(key), std::move(v)); }

// Number formatting as the phone writes a number's description.
std::string describeNumber(double d);

}  // namespace pf
