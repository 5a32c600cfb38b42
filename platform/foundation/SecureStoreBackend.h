// What keeps the secure store's secrets: the desktop's secret service or a
// file that only the user can read. Items are found by service and account
// within the current home folder. Not safe from several threads at once:
// SecureStore serialises its calls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pf {

class SecureStoreBackend {
public:
    virtual ~SecureStoreBackend() = default;
    virtual std::optional<std::string> get(std::string_view service, std::string_view account) const = 0;
    // Replaces an earlier secret; answers whether it was kept.
    virtual bool set(std::string_view service, std::string_view account, std::string_view secret) = 0;
    // Answers whether it is gone (also when it never was there).
    virtual bool remove(std::string_view service, std::string_view account) = 0;
};

}  // namespace pf
