// Stand-in of the Alipay client library: payment with a signed order string
// and the application's URL scheme, and the processing of the URL through
// which the Alipay application returns. Every call is recorded in the
// CallJournal ("AlipaySDK").
//
// The result is a dictionary with resultStatus ("9000" when paid), memo and
// result. It reaches the payment's own callback when this application kept
// running while the Alipay application was shown (finishPayment, or a return
// URL while the payment is pending); a return URL with no payment pending
// (this application was restarted meanwhile) hands it to the fallback
// callback of processOrderWithPaymentResult instead. The return URL is
//   "<scheme>://safepay/?result=<Base64 of the result as JSON>"
// (resultURL makes one); a URL whose result cannot be read is ignored.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

class AlipaySDK {
public:
    using CompletionBlock = std::function<void(const Value& resultDic)>;

    static AlipaySDK& defaultService();

    void payOrder(const std::string& orderString, const std::string& scheme, CompletionBlock callback);
    void processOrderWithPaymentResult(const std::string& url, CompletionBlock standbyCallback);

    // Test and simulator side: the Alipay application.
    bool hasPendingPayment() const;
    std::string pendingOrderString() const;
    std::string pendingScheme() const;
    // The payment ends while this application runs: its callback gets the
    // result. False when no payment is pending.
    bool finishPayment(const Value& resultDic);
    static std::string resultURL(const std::string& scheme, const Value& resultDic);

private:
    // Forgets the pending payment; the service's reset (SharedState).
    void reset();
    AlipaySDK() = default;
    mutable std::mutex mutex_;
    bool pending_ = false;
    std::string orderString_;
    std::string scheme_;
    CompletionBlock callback_;
};

}  // namespace pf
