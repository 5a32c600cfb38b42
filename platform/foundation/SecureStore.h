// The stand-in of the phone's keychain: passwords and keys by service and
// account, for the current home folder. Where the desktop's secret service
// runs, it keeps them (SecretServiceKeychain); where none does, a file that
// only the user can read does (KeychainFile). Nothing of them is logged.
// Safe from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/SecureStoreBackend.h"

namespace pf {

class SecureStore {
public:
    enum class Kind { SecretService, File };

    // The application's store, chosen once at first use by the setting
    // secureStore.backend: "auto" (the default) takes the secret service
    // when one runs and the file otherwise; "file" always the file;
    // "secretService" the service, or the file when none runs. Says in the
    // log which one keeps the secrets.
    static SecureStore& shared();
    // A store chosen as shared() chooses. Taking the secret service, it moves
    // the items of the file kept so far into it and removes the file.
    static std::unique_ptr<SecureStore> choose(std::string_view backend);
    // A store on the file, or on the secret service (nullptr when none runs).
    static std::unique_ptr<SecureStore> onFile();
    static std::unique_ptr<SecureStore> onSecretService();

    Kind kind() const { return kind_; }
    // "the desktop's secret service", or "a file only this user can read"
    // with its path.
    std::string description() const;

    // The secret kept for service and account, or nullopt.
    std::optional<std::string> get(std::string_view service, std::string_view account) const;
    // Keeps a secret (any bytes), replacing an earlier one; answers whether
    // it was kept.
    bool set(std::string_view service, std::string_view account, std::string_view secret);
    // Answers whether it is gone (also when it never was there).
    bool remove(std::string_view service, std::string_view account);

private:
    SecureStore(Kind kind, std::unique_ptr<SecureStoreBackend> backend);

    Kind kind_;
    std::unique_ptr<SecureStoreBackend> backend_;
    mutable std::mutex mutex_;
};

}  // namespace pf
