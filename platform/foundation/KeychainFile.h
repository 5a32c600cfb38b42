// The secure store's file, for a machine where no secret service runs:
// Library/Keychain/items.json of the home folder (folder 0700, file 0600,
// written atomically; secrets in Base64 for binary safety). It is read on
// every call, so that a test's fresh home is used at once. A file that does
// not parse is set aside as "<file>.damaged-<time>" and the store starts
// empty; one that cannot be read or set aside is never written over.
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/SecureStoreBackend.h"

namespace pf {

class KeychainFile : public SecureStoreBackend {
public:
    struct Item {
        std::string service, account, secret;
    };

    std::optional<std::string> get(std::string_view service, std::string_view account) const override;
    bool set(std::string_view service, std::string_view account, std::string_view secret) override;
    bool remove(std::string_view service, std::string_view account) override;

    // The file of the current home folder.
    static std::string path();
    // Every item kept, and removing the whole file (once its items have
    // moved to the secret service).
    std::vector<Item> items() const;
    bool removeFile();
};

}  // namespace pf
