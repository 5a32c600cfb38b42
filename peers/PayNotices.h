// What the pay services' stand-ins sign their notices of payment with, and
// what the merchants' stand-ins check them against. The keys are made fresh
// when the process of the stand-ins first needs them and are never written
// anywhere: the application, which holds the keys it signs its own requests
// with (its settings), can sign no notice of payment.
//
// The wallet's notice (Alipay) is a form of text fields signed with the
// wallet's RSA key: "sign" is the Base64 SHA-256 RSA signature (PKCS #1
// v1.5) of the fields but "sign" and "sign_type", sorted by name and joined
// as "name=value&...", with "sign_type" "RSA2". Each notice carries a
// "notify_id" of its own, which it keeps when the wallet sends it again.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace peers {

// An RSA key pair in memory.
class RsaKey {
public:
    // A fresh 2048-bit pair.
    static RsaKey generate();
    // The Base64 SHA-256 signature of the text; "" when signing failed.
    std::string sign(std::string_view text) const;
    bool verify(std::string_view text, std::string_view base64Signature) const;

private:
    std::shared_ptr<void> key_;
};

// The wallet's own key pair, one for the process.
const RsaKey& walletKey();
// The secrets that WeChat Pay's and the pharmacy partner's stand-ins sign
// their notices with, one each for the process.
const std::string& weChatNoticeKey();
const std::string& pharmacyNoticeKey();

// A random text of upper-case hexadecimal digits (from the system's
// cryptographic source): bill, trade and notice numbers nobody can guess.
std::string unguessable(std::size_t digits = 20);

// The wallet's notice of the fields: adds notify_id (when absent),
// sign_type and sign made with the key.
pf::Value signWalletNotice(pf::Value fields, const RsaKey& key = walletKey());
// The text the wallet signs.
std::string walletSignedText(const pf::Value& fields);
// The wallet's notice of the fields as the form it posts.
std::string walletNoticeForm(const pf::Value& fields);

// A merchant's check of the wallet's notices: signed by the wallet's key,
// and one notice for each notify_id. The wallet sends a notice again until
// the merchant acknowledges it, so the same notice may come again: it
// passes, and the merchant settles its trade once (a notice of a trade
// settled by it is acknowledged again, and changes nothing). Thread-safe.
class WalletNoticeCheck {
public:
    // "" when the notice is the wallet's, new or the same as before under
    // its notify_id, else why it is refused.
    std::string refusal(const pf::Value& fields);

private:
    std::mutex mutex_;
    std::map<std::string, std::string> taken_;  // notify_id → the signed text
};

// A wallet notice that reports a payment made (trade_status TRADE_SUCCESS or
// TRADE_FINISHED).
bool walletTradePaid(const pf::Value& fields);

}  // namespace peers
