// The stand-in of the phone's keychain: passwords and keys by service and
// account, in a file under Library/Keychain that only the user can read
// (folder 0700, file 0600), written atomically. Nothing of it is logged.
// Safe from any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class SecureStore {
public:
    static SecureStore& shared();

    // The secret kept for service and account, or nullopt.
    std::optional<std::string> get(std::string_view service, std::string_view account) const;
    // Keeps a secret (any bytes), replacing an earlier one; answers whether
    // it reached the disk.
    bool set(std::string_view service, std::string_view account, std::string_view secret);
    // Answers whether it is gone from the disk (also when it never was there).
    bool remove(std::string_view service, std::string_view account);

    // The file of the current home folder.
    std::string path() const;

private:
    SecureStore() = default;
    mutable std::mutex mutex_;
};

}  // namespace pf
