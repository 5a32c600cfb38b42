// What the stand-ins for classes that are not built yet share: the name they
// stand for (className, isKindOfClass answer to it), and a record of the way
// they were used: the properties set through key-value coding (in order of
// first setting, with their last value; nil kept as null) and every
// operation performed by selector, with its arguments. PlaceholderOf<Base>
// makes such a stand-in of any kind of object (a screen, a table row).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

namespace pf {

template <class Base>
class PlaceholderOf : public Base {
public:
    template <class... Args>
    explicit PlaceholderOf(std::string standsFor, Args&&... args)
        : Base(std::forward<Args>(args)...), name_(std::move(standsFor)) {}

    const std::string& standsFor() const { return name_; }
    const char* className() const override { return name_.c_str(); }
    bool isKindOfClass(std::string_view n) const override { return n == name_ || Base::isKindOfClass(n); }

    void setValueForKey(const Value& value, const std::string& key) override {
        values_.set(key, value.isNil() ? Value::null() : value);
    }
    Value valueForKey(const std::string& key) const override {
        const Value* v = values_.find(key);
        return v && !v->isNull() ? *v : Value();
    }
    bool respondsToSelector(std::string_view) const override { return true; }
    Value performSelector(std::string_view selector, const std::vector<Value>& args = {}) override {
        Value a = Value::array();
        for (const auto& v : args) a.addObject(v);
        performed_.push_back(Value::dict({{"selector", std::string(selector)}, {"arguments", a}}));
        return {};
    }

    // Properties set, in order of first setting, with their last value.
    const Dict& recordedValues() const { return values_; }
    // {"selector", "arguments"} for each operation performed.
    const Array& performedSelectors() const { return performed_; }

protected:
    // "placeholder", "recordedValues" and "performedSelectors" for the
    // inspector.
    void inspectRecord(Dict& node) const {
        node.set("placeholder", true);
        node.set("recordedValues", Value(values_));
        node.set("performedSelectors", Value(performed_));
    }

private:
    std::string name_;
    Dict values_;
    Array performed_;
};

}  // namespace pf
