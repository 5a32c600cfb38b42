// What a wallet's page makes of its own server's failed answer to a
// payment (both faces, AlipayFace and WeChatFace).
//
//   - PaidBefore: the server found the trade paid before (409);
//   - NotPaid: the wallet could not reach its server (no connection, no
//     such host, no network) or the server refused the payment (another
//     4xx): nothing was taken, and `text` says so in the wallet's words;
//   - NotKnown: the request reached the server but its answer did not come
//     back whole (a connection lost, a time-out, a 5xx): the payment may
//     have been made, and only the merchant's server can tell.
#pragma once

#include <string>

namespace pf {

class HTTPRequestOperation;
class NSError;

struct WalletAnswer {
    enum Kind { PaidBefore, NotPaid, NotKnown } kind;
    std::string text;

    static WalletAnswer of(HTTPRequestOperation& op, const NSError& error);
};

}  // namespace pf
