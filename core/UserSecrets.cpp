/*
 * Couples a slot name in user defaults with an account in the secure store. currentSlot decides
 * both which account password reads and which one keepAside may overwrite, so forgetAllBut belongs
 * after the answered slot has been written with the record.
 */
#include "core/UserSecrets.h"

#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SecureStore.h"

namespace qv {

namespace {
constexpr std::string_view kService = "signed-in user";
// The two slots, and the single account that records written before slots
// existed keep their secret under.
constexpr std::string_view kSlots[] = {"qwz_password.0", "qwz_password.1"};
constexpr std::string_view kFormerAccount = "qwz_password";

std::string currentSlot() { return pf::NSUserDefaults::standardUserDefaults().stringForKey(UserSecrets::kSlotKey); }
}  // namespace

pf::Value UserSecrets::password() {
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    // Without a `qwz_id` no record is signed in, so a secret left in the store is not answered.
    if (defaults.objectForKey("qwz_id").isNil()) return {};
    std::string slot = currentSlot();
    auto secret = pf::SecureStore::shared().get(kService, slot.empty() ? kFormerAccount : slot);
    return secret ? pf::Value(*secret) : pf::Value();
}

std::optional<std::string> UserSecrets::keepAside(std::string_view secret) {
    // An empty slot name, as before the first login, also leads to "qwz_password.0".
    std::string slot(currentSlot() == kSlots[0] ? kSlots[1] : kSlots[0]);
    if (!pf::SecureStore::shared().set(kService, slot, secret)) return std::nullopt;
    return slot;
}

void UserSecrets::forgetAllBut(std::string_view slot) {
    for (std::string_view s : kSlots)
        if (s != slot) pf::SecureStore::shared().remove(kService, s);
    pf::SecureStore::shared().remove(kService, kFormerAccount);
}

}  // namespace qv
