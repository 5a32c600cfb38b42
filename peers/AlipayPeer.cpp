#include "peers/AlipayPeer.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>

#include "peers/DemoSupport.h"
#include "peers/PayNotices.h"
#include "peers/PayPassword.h"
#include "peers/PharmacyPayPeer.h"
#include "platform/foundation/Settings.h"

namespace peers {

using pf::Value;

namespace {

Answer plain(const char* text, int status = 200) {
    Answer a = Answer::text(text, status);
    a.cipher = Answer::Cipher::Never;
    return a;
}

}  // namespace

struct AlipayPeer::Impl {
    std::mutex mutex;
    std::set<std::string> paid;    // merchant's notify address + trade number
    std::set<std::string> closed;  // attempts asked about unpaid: they pay nothing
    PayPassword password;
    std::shared_ptr<NoticeOutbox> outbox;
    std::shared_ptr<PaymentLedger> payments;

    Answer confirm(const RecordedRequest& r) {
        Value order = pharmacyFields(r.body);  // a form's fields
        std::string notifyURL = order["notify_url"].stringValue();
        if (notifyURL.empty() || order["out_trade_no"].stringValue().empty()) return plain("fail", 400);
        if (auto refused = password.check(order["pay_password"].stringValue())) return *refused;
        {
            // A trade is paid once; the wallet refuses to take its money again.
            std::lock_guard lock(mutex);
            if (closed.count(order["attempt"].stringValue())) return plain("TRADE_CLOSED", 400);
            if (!paid.insert(notifyURL + "\n" + order["out_trade_no"].stringValue()).second)
                return plain("TRADE_HAS_SUCCESS", 409);
        }
        std::string tradeNo = "2026" + unguessable(24);
        payments->paid(tradeNo, fen(order["total_fee"]));
        std::string notice = walletNoticeForm(Value::dict({{"notify_type", "trade_status_sync"},
                                                           {"out_trade_no", order["out_trade_no"]},
                                                           {"trade_no", Value(tradeNo)},
                                                           {"subject", order["subject"]},
                                                           {"total_fee", order["total_fee"]},
                                                           {"trade_status", "TRADE_SUCCESS"}}));
        const auto& settings = pf::Settings::shared();
        std::string fault = settings.string("alipay.noticeFault");
        // The wallet's word does not wait for the merchant's.
        if (fault == "dropped") return plain("success");
        NoticeOutbox::Notice sent{notifyURL, notice, "application/x-www-form-urlencoded", answeredSuccess};
        if (fault == "late") {
            auto delay = std::chrono::seconds(std::max<std::int64_t>(0, settings.integer("alipay.noticeDelay", 3)));
            outbox->sendAfter(std::move(sent), delay);
            return plain("success");
        }
        // Not taken now: the notice is sent again until it is.
        return outbox->send(std::move(sent)) ? plain("success") : plain("fail", 502);
    }

    // What the wallet holds for a trade whose confirmation's answer was
    // lost: paid, or closed, so that the attempt never pays later.
    Answer query(const RecordedRequest& r) {
        Value asked = pharmacyFields(r.body);
        std::lock_guard lock(mutex);
        if (paid.count(asked["notify_url"].stringValue() + "\n" + asked["out_trade_no"].stringValue()))
            return plain("TRADE_SUCCESS");
        if (std::string attempt = asked["attempt"].stringValue(); !attempt.empty()) closed.insert(attempt);
        return plain("TRADE_CLOSED");
    }
};

AlipayPeer::AlipayPeer() : VendorPeer({"/alipay/"}, "POST", "/alipay/confirm"), impl_(std::make_shared<Impl>()) {
    impl_->outbox = notices();
    impl_->payments = payments();
    route("POST", "/alipay/confirm", RouteEffect::Changes, impl_, &Impl::confirm);
    route("POST", "/alipay/query", RouteEffect::Changes, impl_, &Impl::query);
}

}  // namespace peers
