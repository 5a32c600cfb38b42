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
#pragma once

#include <functional>

namespace pf {

class WalletSend {
public:
    enum class Step { Leaving, Refused };
    using Watcher = std::function<void(Step)>;

    WalletSend() = delete;

    // Replaces the watcher (an empty one forgets it).
    static void watch(Watcher watcher);
    static void tell(Step step);
};

}  // namespace pf
