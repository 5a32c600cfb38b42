// The loopback stand-in of WeChat Pay's merchant interface.
//
// POST "/pay/unifiedorder" takes the unified order as XML under "xml",
// checks its MD5 signature with the API key, its appid and mch_id, its
// fields and (when told how) the order it pays in the demo world, and
// answers XML signed with the same key: return_code and result_code
// "SUCCESS" with a prepay_id, or return_code "FAIL" with a return_msg.
// POST "/pay/confirm" (prepay_id as a form field; the WeChat application's
// face sends it when the user confirms, with pay_password, checked first
// (PayPassword.h), and an attempt number) posts the signed pay notice to the
// order's notify_url and answers with the notice page's answer (502 "FAIL"
// when the merchant did not take it: the payment is made, and the notice is
// sent again until the merchant answers return_code "SUCCESS",
// NoticeOutbox). A trade is paid once: a confirmation
// of a trade already paid (by the same prepay_id or another) pays nothing and
// answers "ORDERPAID" with status 409, and a unified order of a trade already
// paid is refused ("该订单已支付"). POST "/pay/query" (prepay_id, attempt),
// asked when a confirmation's answer was lost, answers "TRADE_SUCCESS" for
// a paid trade, else closes the attempt (it then pays nothing: 400
// "TRADE_CLOSED") and answers "TRADE_CLOSED". GET "/pay/prepay?prepay_id=" answers
// what the WeChat application shows before the user confirms: JSON with the
// order's body and total_fee (fen, as text), or 404 for a prepay id that is
// unknown or paid. Every request is recorded; tests
// script a refusal, a status, a stall or garbage.
//
// A merchant gives a payment back (refund, by its transaction_id); the
// demo's merchants do so for a payment that settles nothing.
//
// Settings: wechat.appId, wechatPay.mchId, wechatPay.apiKey;
// wechatPay.noticeFault "dropped" makes each payment without sending its
// notice (the merchant never hears of it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "peers/VendorPeer.h"
#include "platform/foundation/Value.h"

namespace peers {

// The root element's children of a WeChat Pay document (name → text);
// nil when the text is not a well-formed document.
pf::Value weChatXMLFields(std::string_view xml);
// The fields as "<xml><name>text</name>...</xml>", texts escaped.
std::string weChatXML(const pf::Value& fields);
// Upper-case MD5 of the fields but "sign", sorted by name, as
// "name=value&...&key=<key>".
std::string weChatSign(const pf::Value& fields, const std::string& key);

class WeChatPayPeer : public VendorPeer {
public:
    // Given the trade number and the amount in fen, "" to accept the order
    // or the text of the refusal.
    using OrderCheck = std::function<std::string(const std::string& outTradeNo, std::int64_t totalFee)>;

    WeChatPayPeer();

    void checkOrders(OrderCheck check);
    // Every unified order from now on is refused with this return_msg
    // ("" accepts again).
    void refuse(const std::string& returnMsg);
    // The key the answers are signed with (the API key unless set).
    void signAnswersWith(const std::string& key);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace peers
