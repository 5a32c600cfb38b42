// A boolean value of a SOAP message, written and read as "true" / "false".
#pragma once

#include <string>

#include "platform/foundation/NSObject.h"

namespace qv {

class USBoolean : public pf::NSObject {
    PF_CLASS(USBoolean, pf::NSObject)
public:
    explicit USBoolean(bool value = false) : value_(value) {}  // initWithBool:

    bool boolValue() const { return value_; }
    void setBoolValue(bool v) { value_ = v; }
    std::string stringValue() const { return value_ ? "true" : "false"; }
    std::string description() const override { return stringValue(); }

private:
    bool value_;
};

}  // namespace qv
