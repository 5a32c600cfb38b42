// What a stand-in for a class that is not built yet remembers of the way it
// was used: the properties set on it through key-value coding (in order of
// first setting, with their last value; nil kept as null) and every
// operation performed on it by selector, with its arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf {

class PlaceholderRecord {
public:
    void recordValue(const Value& value, const std::string& key) { values_.set(key, value.isNil() ? Value::null() : value); }
    Value value(const std::string& key) const {
        const Value* v = values_.find(key);
        return v && !v->isNull() ? *v : Value();
    }
    void recordSelector(std::string_view selector, const std::vector<Value>& args) {
        Value a = Value::array();
        for (const auto& v : args) a.addObject(v);
        performed_.push_back(Value::dict({{"selector", std::string(selector)}, {"arguments", a}}));
    }
    const Dict& values() const { return values_; }
    const Array& performed() const { return performed_; }
    // "placeholder", "recordedValues" and "performedSelectors" for the
    // inspector.
    void inspect(Dict& node) const {
        node.set("placeholder", true);
        node.set("recordedValues", Value(values_));
        node.set("performedSelectors", Value(performed_));
    }

private:
    Dict values_;
    Array performed_;
};

}  // namespace pf
