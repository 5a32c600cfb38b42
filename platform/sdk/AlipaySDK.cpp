/*
 * Keeps at most one pending payment and sees that its result reaches a single callback. payOrder
 * stores the order, scheme and callback, and shows the Alipay face when that is enabled. The
 * payment then ends through finishPayment or through a return URL given to
 * processOrderWithPaymentResult. Both take the callback out under mutex_ and call it after the
 * lock is gone, so a callback may use the service again, for example to start the next payment.
 */
#include "platform/sdk/AlipaySDK.h"

#include "platform/device/CallJournal.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"
#include "platform/sdk/AlipayFace.h"
#include "platform/sdk/ReturnURL.h"

namespace pf {

namespace {
constexpr const char* kAlipayComponent = "AlipaySDK";
}

AlipaySDK& AlipaySDK::defaultService() {
    static AlipaySDK* service = [] {
        auto* made = new AlipaySDK;
        // The service is made on first use and is not deleted, so the pointer the reset hook
        // captures stays valid.
        SharedState::registerReset([made] { made->reset(); });
        return made;
    }();
    return *service;
}

void AlipaySDK::payOrder(const std::string& orderString, const std::string& scheme, CompletionBlock callback) {
    {
        // A newer order replaces the stored one together with its callback.
        std::lock_guard lock(mutex_);
        pending_ = true;
        orderString_ = orderString;
        scheme_ = scheme;
        callback_ = std::move(callback);
    }
    CallJournal::shared().record(kAlipayComponent, "payOrder",
                                 Value::dict({{"orderString", Value(orderString)}, {"scheme", Value(scheme)}}));
    // The strings are captured by value, because the posted block runs after this call's
    // references may have gone.
    if (AlipayFace::isEnabled()) RunLoop::main().post([orderString, scheme] { AlipayFace::show(orderString, scheme); });
}

void AlipaySDK::processOrderWithPaymentResult(const std::string& url, CompletionBlock standbyCallback) {
    CallJournal::shared().record(kAlipayComponent, "processOrderWithPaymentResult", Value::dict({{"url", Value(url)}}));
    ReturnURL parts = ReturnURL::parse(url);
    Value result;
    if (parts.host == "safepay") {
        if (const Value* encoded = parts.query.find("result"))
            if (auto json = base64Decode(encoded->str())) result = parseJSON(std::string(json->begin(), json->end()));
    }
    // Returning before the pending state is touched keeps the payment open, so a later readable
    // URL or finishPayment can still end it.
    if (!result.isDict()) return;

    CompletionBlock callback;
    {
        std::lock_guard lock(mutex_);
        if (pending_) {
            callback = std::move(callback_);
            pending_ = false;
            // A moved-from std::function has an unspecified value, so it is emptied explicitly.
            callback_ = nullptr;
        }
    }
    // A payment started with an empty callback has also ended by now, and its result goes to the
    // standby callback.
    if (callback) {
        CallJournal::shared().record(kAlipayComponent, "payCallback", result);
        callback(result);
    } else if (standbyCallback) {
        CallJournal::shared().record(kAlipayComponent, "standbyCallback", result);
        standbyCallback(result);
    }
}

bool AlipaySDK::hasPendingPayment() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

std::string AlipaySDK::pendingOrderString() const {
    std::lock_guard lock(mutex_);
    // orderString_ outlives the payment, so pending_ decides whether it is shown.
    return pending_ ? orderString_ : std::string();
}

std::string AlipaySDK::pendingScheme() const {
    std::lock_guard lock(mutex_);
    return pending_ ? scheme_ : std::string();
}

bool AlipaySDK::finishPayment(const Value& resultDic) {
    CompletionBlock callback;
    {
        std::lock_guard lock(mutex_);
        if (!pending_) return false;
        // Clearing pending_ in the same locked step makes a second finish return false, and a
        // return URL arriving later goes to its standby callback.
        callback = std::move(callback_);
        pending_ = false;
        callback_ = nullptr;
    }
    CallJournal::shared().record(kAlipayComponent, "payCallback", resultDic);
    if (callback) callback(resultDic);
    return true;
}

std::string AlipaySDK::resultURL(const std::string& scheme, const Value& resultDic) {
    // The host and the query key must match what processOrderWithPaymentResult looks for.
    return scheme + "://safepay/?result=" + base64Encode(toJSONString(resultDic));
}

void AlipaySDK::reset() {
    std::lock_guard lock(mutex_);
    pending_ = false;
    orderString_.clear();
    scheme_.clear();
    callback_ = nullptr;
}

}  // namespace pf
