// The signed-in user's secret under the record's key `qwz_password`: the
// password typed at password login, or the SMS code that the SMS-code login
// keeps in its place. It lives in the secure store, never in user defaults,
// and nothing of it is written to a log. Whoever reads `qwz_password` reads
// it here; log-out removes it with the record's other keys.
#pragma once

#include <string_view>

#include "platform/foundation/Value.h"

namespace qv {

class UserSecrets {
public:
    // The text kept, or nil when there is none (as objectForKey: answers).
    static pf::Value password();
    // Answers whether it reached the disk.
    static bool setPassword(std::string_view secret);
    static bool removePassword();
};

}  // namespace qv
