// The signed-in user's secret under the record's key `qwz_password`: the
// password typed at password login, or the SMS code that the SMS-code login
// keeps in its place. It lives in the secure store, never in user defaults,
// and nothing of it is written to a log. Whoever reads `qwz_password` reads
// it here; log-out removes it with the record's other keys.
//
// The record spans two stores, so a new secret goes into the secure store
// first, in the one of two slots that the current record does not use, and
// the user-defaults key kSlotKey, written in one batch with the rest of the
// record, says which slot belongs to it. A process killed at any moment thus
// leaves the old record with its own secret or the new one with its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace qv {

class UserSecrets {
public:
    // The user-defaults key naming the slot of the signed-in user's secret.
    static constexpr const char* kSlotKey = "qwz_password_slot";

    // The text kept for the signed-in record, or nil when there is none (as
    // objectForKey: answers).
    static pf::Value password();

    // Keeps a secret in the slot the current record does not use and
    // answers that slot's name, to be written under kSlotKey with the rest
    // of the record; nullopt when the secure store could not keep it.
    static std::optional<std::string> keepAside(std::string_view secret);
    // Removes every kept secret but the one of the given slot (all of them
    // for an empty name): the old record's, once the new record is written,
    // and any left by a process that died before writing its record.
    static void forgetAllBut(std::string_view slot);
};

}  // namespace qv
