// What a wallet's page (AlipayFace, WeChatFace) tells the application that
// handed it a payment about the payment's way to the wallet's server:
//
//   - Leaving: just before its confirmation goes out, so that from then on
//     the payment may have been made whatever happens to either side;
//   - Refused: that server's certain no to it (a wrong or locked password,
//     the server not reached, the attempt found unpaid and closed): nothing
//     was taken, though the page may still be up for another try.
//
// Until Leaving, nothing can have been paid: a page cancelled, or a
// process that ends with the page up, leaves nothing to wait for. One
// watcher, set by whoever handed the payment over; told on the main thread.
//
// Leaving carries what the wallet's server can later be asked about the
// payment (WalletAnswer::query: the wallet and the attempt's fields, no
// password), or nil when that server answers no such question; Refused
// carries nil.
#pragma once

#include <functional>

#include "platform/foundation/Value.h"

namespace pf {

class WalletSend {
public:
    enum class Step { Leaving, Refused };
    using Watcher = std::function<void(Step, const Value& query)>;

    WalletSend() = delete;

    // Replaces the watcher (an empty one forgets it).
    static void watch(Watcher watcher);
    static void tell(Step step, const Value& query = Value());
};

}  // namespace pf
