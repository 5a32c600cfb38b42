#include "peers/AlipayPeer.h"

#include "peers/PayNotices.h"
#include "peers/PharmacyPayPeer.h"
#include "platform/foundation/Text.h"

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
    Answer confirm(const RecordedRequest& r) {
        Value order = pharmacyFields(r.body);  // a form's fields
        std::string notifyURL = order["notify_url"].stringValue();
        if (notifyURL.empty() || order["out_trade_no"].stringValue().empty()) return plain("fail", 400);
        std::string notice = walletNoticeForm(Value::dict({{"notify_type", "trade_status_sync"},
                                                           {"out_trade_no", order["out_trade_no"]},
                                                           {"trade_no", Value("2026" + unguessable(24))},
                                                           {"subject", order["subject"]},
                                                           {"total_fee", order["total_fee"]},
                                                           {"trade_status", "TRADE_SUCCESS"}}));
        NoticeAnswer heard = postNotice(notifyURL, notice, "application/x-www-form-urlencoded");
        bool ok = heard.status == 200 && pf::trimWhitespaceAndNewlines(heard.body) == "success";
        return ok ? plain("success") : plain("fail", 502);
    }
};

AlipayPeer::AlipayPeer() : VendorPeer({"/alipay/"}, "POST", "/alipay/confirm"), impl_(std::make_shared<Impl>()) {
    route("POST", "/alipay/confirm", impl_, &Impl::confirm);
}

}  // namespace peers
