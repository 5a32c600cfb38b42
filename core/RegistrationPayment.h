// Paying a registration through Alipay with the hospital's own pay
// settings: the pay-mode record of request 20224 (the Alipay mode is the one
// whose payModeCode is 3) carries the merchant's partner id and private key
// masked with filler characters; they are unmasked, the order string is made
// and signed, and the signed text goes to the Alipay library with the
// application's scheme. The confirmation screen locks the number first; the
// records screens pay a number locked earlier.
//
// The block widths of the masking are the settings
// hospitalPay.partnerBlockWidth and hospitalPay.keyBlockWidth, which must
// agree with the hospital system. The unmasked key lives for one signing and
// is wiped after it; no key is logged.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/sdk/AlipaySDK.h"

namespace qv {

class RegistrationPayment {
public:
    RegistrationPayment() = delete;

    // The application's URL scheme, through which Alipay returns.
    static constexpr const char* kScheme = "qelvora";

    // Drops the first character; cuts the rest into blocks of `width`; when
    // there are two or more, drops the last character of each but the last.
    static std::string unmask(std::string_view delivered, std::size_t width);
    static std::size_t partnerBlockWidth();
    static std::size_t keyBlockWidth();

    static bool isAlipayMode(const pf::Value& mode);
    // The first Alipay mode of a list, or nil.
    static pf::Value firstAlipayMode(const pf::Value& modes);

    // The order string of a payment, before its signature.
    static std::string orderString(const pf::Value& mode, const std::string& partner, const pf::Value& tradeNo,
                                   const std::string& description, const pf::Value& amount);

    // Unmasks, builds, signs and hands the payment to Alipay. False, after
    // the standard alert "支付密钥未设置", when the mode has no usable partner
    // id or key. `bill` names what is paid (PaymentConfirmation): it is
    // pending from the hand-over on, and free again when Alipay says no for
    // certain (walletRefused).
    static bool pay(const pf::Value& mode, const pf::Value& tradeNo, const std::string& description,
                    const pf::Value& amount, const std::string& bill, pf::AlipaySDK::CompletionBlock done);
    // Pays a number that request 20226 locked (its lockOrder record): its
    // trade number and fee, described by its date, fee and phone.
    static bool payLockOrder(const pf::Value& mode, const pf::Value& lockOrder, const std::string& bill,
                             pf::AlipaySDK::CompletionBlock done);
    // Signs an order string made elsewhere (a consultation payment) with the
    // key and hands it to Alipay; false, after "支付密钥未设置", when the key
    // is empty or does not sign.
    static bool signAndPay(const std::string& order, std::string_view privateKey, const std::string& bill,
                           pf::AlipaySDK::CompletionBlock done);
    // Alipay's certain no: the payment failed (4000), the person cancelled
    // it (6001), the wallet could not reach its server (6002). Nothing was
    // taken. Any other word but "9000" is not known either way.
    static bool walletRefused(const pf::Value& result);

private:
    // Appends the signature and sign type and hands the payment to Alipay.
    static bool handOver(const std::string& order, const std::optional<std::string>& signature, const std::string& bill,
                         pf::AlipaySDK::CompletionBlock done);
};

}  // namespace qv
