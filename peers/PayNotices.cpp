/*
 * Makes and checks the signatures on payment notices, with keys that live only in the process's
 * memory. A wallet notice is given its id, turned into a sorted text and signed; the merchant's
 * check rebuilds the same text from the received fields, verifies it and remembers it under the
 * notice's id. Signing and checking both rely on walletSignedText, so a change there alters both
 * sides at once.
 */
#include "peers/PayNotices.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <vector>

#include "peers/PharmacyPayPeer.h"
#include "platform/foundation/Crypto.h"

namespace peers {

using pf::Value;

namespace {

EVP_PKEY* pkey(const std::shared_ptr<void>& k) { return static_cast<EVP_PKEY*>(k.get()); }

using MdCtx = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

}  // namespace

// When a step fails the key stays empty; sign then answers "" and verify answers false.
RsaKey RsaKey::generate() {
    RsaKey out;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr),
                                                                    EVP_PKEY_CTX_free);
    // Owned by nobody until the shared pointer takes it, whose deleter frees it through OpenSSL.
    EVP_PKEY* made = nullptr;
    if (ctx && EVP_PKEY_keygen_init(ctx.get()) == 1 && EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), 2048) == 1 &&
        EVP_PKEY_keygen(ctx.get(), &made) == 1)
        out.key_ = std::shared_ptr<void>(made, [](void* k) { EVP_PKEY_free(static_cast<EVP_PKEY*>(k)); });
    return out;
}

std::string RsaKey::sign(std::string_view text) const {
    MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key_ || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, pkey(key_)) != 1) return {};
    // The largest size a signature can have, 256 bytes for a 2048-bit key; EVP_DigestSign then
    // sets the true size, to which the buffer is cut.
    std::size_t size = static_cast<std::size_t>(EVP_PKEY_get_size(pkey(key_)));
    pf::Bytes signature(size);
    if (EVP_DigestSign(ctx.get(), signature.data(), &size, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size()) != 1)
        return {};
    signature.resize(size);
    return pf::base64Encode(signature);
}

bool RsaKey::verify(std::string_view text, std::string_view base64Signature) const {
    auto signature = pf::base64Decode(base64Signature);
    MdCtx ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The key, the decoded signature and the context are tested first, since the OpenSSL calls
    // after them use all three.
    return key_ && signature && !signature->empty() && ctx &&
           EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, pkey(key_)) == 1 &&
           EVP_DigestVerify(ctx.get(), signature->data(), signature->size(),
                            reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}

const RsaKey& walletKey() {
    // A function static is made once, on first use, even when several threads arrive together.
    static const RsaKey key = RsaKey::generate();
    return key;
}

const std::string& weChatNoticeKey() {
    static const std::string key = unguessable(32);
    return key;
}

const std::string& pharmacyNoticeKey() {
    static const std::string key = unguessable(32);
    return key;
}

std::string unguessable(std::size_t digits) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // One byte gives two digits, so an odd count is rounded up and cut afterwards: 5 digits take 3
    // bytes, which give 6 digits, and the last is dropped.
    for (unsigned char b : pf::randomBytes((digits + 1) / 2)) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    out.resize(digits);
    return out;
}

std::string walletSignedText(const Value& fields) {
    std::vector<std::string> names = fields.dictValue().keys();
    std::erase_if(names, [](const std::string& n) { return n == "sign" || n == "sign_type"; });
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : "&") + n + "=" + fields[n].stringValue();
    return text;
}

Value signWalletNotice(Value fields, const RsaKey& key) {
    // Set before signing because the signature covers it. An id already there is kept, so a notice
    // sent again passes as the same one.
    if (fields["notify_id"].stringValue().empty()) fields.setObject(Value(unguessable(32)), "notify_id");
    fields.setObject(Value("RSA2"), "sign_type");
    fields.setObject(Value(key.sign(walletSignedText(fields))), "sign");
    return fields;
}

std::string walletNoticeForm(const Value& fields) { return pharmacyForm(signWalletNotice(fields)); }

std::string WalletNoticeCheck::refusal(const Value& fields) {
    if (!fields.isDict() || fields["sign"].stringValue().empty()) return "unsigned";
    if (fields["sign_type"].stringValue() != "RSA2") return "unknown sign_type";
    // Verified before the id is recorded, so a notice with a bad signature cannot use up an id.
    if (!walletKey().verify(walletSignedText(fields), fields["sign"].stringValue())) return "not signed by the wallet";
    std::string id = fields["notify_id"].stringValue();
    if (id.empty()) return "no notify_id";
    std::string text = walletSignedText(fields);
    std::lock_guard lock(mutex_);
    // emplace leaves an existing entry alone, so a repeat is compared with the first text: the
    // same text passes, another is refused.
    auto [it, fresh] = taken_.emplace(id, text);
    if (!fresh && it->second != text) return "notify_id already taken";
    return {};
}

bool walletTradePaid(const Value& fields) {
    std::string status = fields["trade_status"].stringValue();
    return status == "TRADE_SUCCESS" || status == "TRADE_FINISHED";
}

}  // namespace peers
