// A locale by its identifier ("zh_CN", "en_US_POSIX"). The device's locale
// is the setting device.locale.
#pragma once

#include <string>

namespace pf {

class NSLocale {
public:
    explicit NSLocale(std::string identifier) : identifier_(std::move(identifier)) {}
    static NSLocale currentLocale();
    const std::string& localeIdentifier() const { return identifier_; }
    friend bool operator==(const NSLocale&, const NSLocale&) = default;

private:
    std::string identifier_;
};

}  // namespace pf
