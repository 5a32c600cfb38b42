#include "core/UserSecrets.h"

#include "platform/foundation/SecureStore.h"

namespace qv {

namespace {
constexpr std::string_view kService = "signed-in user";
constexpr std::string_view kAccount = "qwz_password";
}  // namespace

pf::Value UserSecrets::password() {
    auto secret = pf::SecureStore::shared().get(kService, kAccount);
    return secret ? pf::Value(*secret) : pf::Value();
}

bool UserSecrets::setPassword(std::string_view secret) {
    return pf::SecureStore::shared().set(kService, kAccount, secret);
}

bool UserSecrets::removePassword() { return pf::SecureStore::shared().remove(kService, kAccount); }

}  // namespace qv
