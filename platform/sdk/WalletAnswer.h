// What a wallet's page makes of its own server's failed answer to a
// payment (both faces, AlipayFace and WeChatFace).
//
//   - PaidBefore: the server found the trade paid before (409);
//   - WrongPassword: the payment password was wrong (401); `text` is the
//     server's own words, with the tries left, and the page takes another;
//   - Locked: too many wrong passwords, the server takes none for a while
//     (423); `text` is the server's own words, which say how long;
//   - NotPaid: the wallet could not reach its server (no connection, no
//     such host, no network) or the server refused the payment (another
//     4xx): nothing was taken, and `text` says so in the wallet's words;
//   - NotKnown: the request may have reached the server but its answer did
//     not come back whole (a connection lost or reset, a time-out, a 5xx):
//     the payment may have been made. The page then asks its server what it
//     holds for the attempt (ask).
//
// The server's words are shown only when they are a short line of text;
// other bytes give the wallet's own words.
#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

class HTTPRequestOperation;
class NSError;

struct WalletAnswer {
    enum Kind { Paid, PaidBefore, WrongPassword, Locked, NotPaid, NotKnown } kind;
    std::string text;

    static WalletAnswer of(HTTPRequestOperation& op, const NSError& error);

    // A fresh number for one confirmation, which names it to the server.
    static std::string newAttempt();
    // What names one confirmation to its wallet's server: the wallet
    // ("alipay", "wechatPay": its server is the setting <wallet>.base) and
    // the attempt's fields. A value, so that whoever handed the payment over
    // can keep it and ask again later (WalletSend).
    static Value query(const std::string& wallet, const Value& fields);
    // A confirmation's answer lost: asks the wallet's server (POST of the
    // query's fields to its query address) what it holds for the attempt.
    // "TRADE_SUCCESS": Paid; "TRADE_CLOSED": NotPaid, certain, for the
    // server closes the attempt it did not pay, so that it never pays
    // later; anything else, no answer, or a query of no known wallet:
    // NotKnown. On the main thread.
    static void ask(const Value& query, std::function<void(const WalletAnswer&)> done);
};

}  // namespace pf
