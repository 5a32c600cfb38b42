/*
 * Turns a pay-mode record and an order into a signed payment and passes it to Alipay. pay unmasks
 * the partner id and key, builds the order string and signs it; payLockOrder feeds pay from a
 * locked number, while signAndPay starts from a finished order string. They all end in handOver,
 * which alone reports a missing signature, registers the bill and deals with the wallet's answer.
 */
#include "core/RegistrationPayment.h"

#include <openssl/crypto.h>

#include "core/AllMethod.h"
#include "core/PaymentConfirmation.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Settings.h"

namespace qv {

using pf::Value;

namespace {
std::size_t widthSetting(const char* key, std::size_t fallback) {
    std::int64_t w = pf::Settings::shared().value(key).integerValue();
    // A zero or negative setting falls back too, so unmask gets a width of at least 1.
    return w > 0 ? static_cast<std::size_t>(w) : fallback;
}

// Wipes the text when it leaves scope, on an early return or exception as well. OPENSSL_cleanse is
// used because a compiler may drop a plain memset on memory about to be freed.
struct Wiped {
    std::string text;
    ~Wiped() {
        if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
    }
};
}  // namespace

std::string RegistrationPayment::unmask(std::string_view delivered, std::size_t width) {
    // A width of 0 would never advance the loop below.
    if (delivered.empty() || width == 0) return {};
    std::string_view rest = delivered.substr(1);
    std::string out;
    out.reserve(rest.size());
    bool several = rest.size() > width;
    for (std::size_t at = 0; at < rest.size(); at += width) {
        std::string_view block = rest.substr(at, width);
        bool last = at + width >= rest.size();
        // With width 4, "xABC*DEF*GH" loses the "x" and splits into "ABC*", "DEF*" and "GH"; the
        // first two lose their last character, giving "ABCDEFGH". The last block stays whole even
        // when it is full.
        if (several && !last) block.remove_suffix(1);
        out += block;
    }
    return out;
}

std::size_t RegistrationPayment::partnerBlockWidth() { return widthSetting("hospitalPay.partnerBlockWidth", 6); }
std::size_t RegistrationPayment::keyBlockWidth() { return widthSetting("hospitalPay.keyBlockWidth", 12); }

bool RegistrationPayment::isAlipayMode(const Value& mode) { return mode["payModeCode"].integerValue() == 3; }

Value RegistrationPayment::firstAlipayMode(const Value& modes) {
    for (const Value& m : modes.arrayValue())
        if (isAlipayMode(m)) return m;
    return {};
}

std::string RegistrationPayment::orderString(const Value& mode, const std::string& partner, const Value& tradeNo,
                                             const std::string& description, const Value& amount) {
    // The notify address is returnUrl with "notify_url.jsp" joined directly, so returnUrl must
    // bring its own trailing slash.
    return AllMethod::getOrderInfoWithPid(Value(partner), mode["account"], tradeNo, Value("挂号费"), Value(description),
                                          Value(pf::format("%@notify_url.jsp", mode["returnUrl"])), amount);
}

bool RegistrationPayment::pay(const Value& mode, const Value& tradeNo, const std::string& description,
                              const Value& amount, const std::string& bill, pf::AlipaySDK::CompletionBlock done) {
    // A field that is missing or not a string becomes empty text, which leaves the signature unset
    // and ends in the alert of handOver.
    std::string partner = mode["partnerId"].isString() ? unmask(mode["partnerId"].str(), partnerBlockWidth()) : "";
    Wiped key{mode["privateKey"].isString() ? unmask(mode["privateKey"].str(), keyBlockWidth()) : ""};
    std::optional<std::string> signature;
    std::string order;
    if (!partner.empty() && !key.text.empty()) {
        order = orderString(mode, partner, tradeNo, description, amount);
        // The signature covers exactly this text, so order must not change between here and
        // handOver.
        signature = AllMethod::doRsa(order, key.text);
    }
    return handOver(order, signature, bill, std::move(done));
}

bool RegistrationPayment::payLockOrder(const Value& mode, const Value& lockOrder, const std::string& bill,
                                       pf::AlipaySDK::CompletionBlock done) {
    std::string body = pf::format("挂号日期:%@ \n 金额:%@ \n 联系电话:%@", lockOrder["regDate"], lockOrder["regFee"],
                                  lockOrder["phoneNo"]);
    // The fee serves both as the amount charged and as part of the description.
    return pay(mode, lockOrder["tradeNo"], body, lockOrder["regFee"], bill, std::move(done));
}

bool RegistrationPayment::signAndPay(const std::string& order, std::string_view privateKey, const std::string& bill,
                                     pf::AlipaySDK::CompletionBlock done) {
    std::optional<std::string> signature;
    if (!privateKey.empty()) signature = AllMethod::doRsa(order, privateKey);
    return handOver(order, signature, bill, std::move(done));
}

bool RegistrationPayment::walletRefused(const Value& result) {
    const std::int64_t status = result["resultStatus"].integerValue();
    // Status 9000 or 8000, for example, gives false, so the bill is not released on an answer that
    // leaves open whether money was taken.
    return status == 4000 || status == 6001 || status == 6002;
}

bool RegistrationPayment::handOver(const std::string& order, const std::optional<std::string>& signature,
                                   const std::string& bill, pf::AlipaySDK::CompletionBlock done) {
    // Checked before PaymentConfirmation is involved, so an unsigned order never makes the bill
    // pending.
    if (!signature) {
        AllMethod::showAltMsg(Value("支付密钥未设置"));
        return false;
    }
    std::string payment = pf::format("%@&sign=\"%@\"&sign_type=\"%@\"", order, *signature, "RSA");
    return PaymentConfirmation::handOver(bill, [&] {
        // This callback can run after handOver has returned, so it owns its copy of bill and the
        // moved done, while the outer block may use references.
        pf::AlipaySDK::defaultService().payOrder(payment, kScheme, [bill, done = std::move(done)](const Value& result) {
            // The bill is released before done runs, so a caller that offers another try from done
            // finds it free.
            if (walletRefused(result)) PaymentConfirmation::refused(bill);
            if (done) done(result);
        });
        return true;
    });
}

}  // namespace qv
