// AllMethod: the hospital payment's order string and its signature.
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

#include "core/AllMethod.h"
#include "core/Order.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"

namespace qv {

namespace {

// Builds a payment's order string and, as a separate step, signs a text with an RSA key.
// getOrderInfoWithPid does not sign: the caller passes the text and the key to doRsa itself. A nil
// field reaches the order as no value rather than as text, and doRsa answers nullopt when the key
// cannot be read or the signing fails.
Order::Text textOf(const pf::Value& v) {
    if (v.isNil()) return std::nullopt;
    return v.description();
}

struct PKeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, PKeyFree>;

PKeyPtr readPKCS8PrivateKey(std::string_view base64) {
    std::optional<pf::Bytes> der = pf::base64Decode(base64);
    if (!der || der->empty()) return nullptr;
    // d2i moves the pointer it is given past what it has read, so it gets a copy.
    const unsigned char* p = der->data();
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der->size()));
    // The key is built as an object of its own, so info can be freed right after; freeing a null
    // info does nothing.
    PKeyPtr key(info ? EVP_PKCS82PKEY(info) : nullptr);
    PKCS8_PRIV_KEY_INFO_free(info);
    // Overwrites the decoded key bytes before their memory is released.
    OPENSSL_cleanse(der->data(), der->size());
    // A readable key of another kind, such as an elliptic curve one, counts as no key.
    if (key && EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) key.reset();
    return key;
}

}  // namespace

std::string AllMethod::getOrderInfoWithPid(const pf::Value& pid, const pf::Value& sid, const pf::Value& orderNo,
                                           const pf::Value& productName, const pf::Value& productDesc,
                                           const pf::Value& notifyUrl, const pf::Value& totalFee) {
    Order order;
    order.setPartner(textOf(pid));
    order.setSeller(textOf(sid));
    order.setTradeNO(textOf(orderNo));
    order.setProductName(textOf(productName));
    order.setProductDescription(textOf(productDesc));
    order.setNotifyURL(textOf(notifyUrl));
    order.setAmount(textOf(totalFee));
    order.setService("mobile.securitypay.pay");
    order.setPaymentType("1");
    order.setInputCharset("utf-8");
    order.setItBPay("30m");
    order.setShowUrl(pf::Settings::shared().string("alipay.showUrl"));
    return order.description();
}

std::optional<std::string> AllMethod::doRsa(std::string_view text, std::string_view privateKey) {
    PKeyPtr key = readPKCS8PrivateKey(privateKey);
    std::optional<std::string> result;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (key && ctx && EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) == 1) {
        // This is the largest size a signature can have; signing writes back the real length,
        // hence the resize. A 2048-bit key gives 256 bytes, 344 characters in Base64.
        std::size_t size = static_cast<std::size_t>(EVP_PKEY_get_size(key.get()));
        pf::Bytes signature(size);
        if (EVP_DigestSign(ctx.get(), signature.data(), &size, reinterpret_cast<const unsigned char*>(text.data()),
                           text.size()) == 1) {
            signature.resize(size);
            result = AllMethod::encodeToPercentEscapeString(pf::base64Encode(signature));
        }
    }
    // Leave nothing about the key behind in the thread's error queue.
    ERR_clear_error();
    return result;
}

}  // namespace qv
