// An error as the phone's frameworks report one: a domain text, an integer
// code, a description for people and a dictionary of further details.
#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

class NSError {
public:
    NSError() = default;
    NSError(std::string domain, std::int64_t code, std::string localizedDescription, Dict userInfo = {});

    const std::string& domain() const { return domain_; }
    std::int64_t code() const { return code_; }
    const std::string& localizedDescription() const { return description_; }
    const Dict& userInfo() const { return userInfo_; }

    // "Error Domain=<domain> Code=<code> \"<description>\"", as %@ writes an
    // error.
    std::string description() const;

    friend bool operator==(const NSError&, const NSError&) = default;

private:
    std::string domain_;
    std::int64_t code_ = 0;
    std::string description_;
    Dict userInfo_;
};

}  // namespace pf
