// The secure store on the desktop's secret service (libsecret over the
// session's D-Bus): each secret is an item of the default collection with
// the attributes home (the home folder, so that every home has its own
// items, as with the file), service and account. The service keeps it
// encrypted on disk and unlocks it with the person's session.
#pragma once

#include "platform/foundation/SecureStoreBackend.h"

namespace pf {

class SecretServiceKeychain : public SecureStoreBackend {
public:
    // True when the session bus has a secret service on it now. Nothing is
    // started to find out: without a session bus the answer is false at once.
    static bool runs();

    std::optional<std::string> get(std::string_view service, std::string_view account) const override;
    bool set(std::string_view service, std::string_view account, std::string_view secret) override;
    bool remove(std::string_view service, std::string_view account) override;
};

}  // namespace pf
