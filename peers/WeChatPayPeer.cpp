/*
 * Plays WeChat Pay's side of an app payment. unifiedOrder checks a signed XML order and issues a
 * prepay id, prepay shows what it is for, and confirm uses it up, records the payment and posts a
 * signed notice through the outbox. query tells whether an id was paid and otherwise closes the
 * attempt. These handlers and the setters share Impl's mutex, which confirm releases before the
 * notice is sent.
 */
#include "peers/WeChatPayPeer.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "peers/DemoSupport.h"
#include "peers/PayNotices.h"
#include "peers/PayPassword.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace {

std::string hex(const pf::Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        // The cast comes first because a negative byte would give a negative index. Byte 0xAF
        // becomes "af", so n bytes make 2n characters.
        out += digits[static_cast<unsigned char>(b) >> 4];
        out += digits[static_cast<unsigned char>(b) & 15];
    }
    return out;
}

Answer xmlAnswer(const Value& fields) {
    Answer a = Answer::text(weChatXML(fields));
    a.cipher = Answer::Cipher::Never;
    a.contentType = "application/xml;charset=UTF-8";
    return a;
}

Answer plainAnswer(const char* text, int status = 200) {
    Answer a = Answer::text(text, status);
    a.cipher = Answer::Cipher::Never;
    return a;
}

bool allDigits(const std::string& s) {
    // Signs, spaces and empty text fail, so what passes can go to std::stoll once its length is
    // bounded.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Value weChatXMLFields(std::string_view xml) {
    if (xml.empty()) return {};
    // NONET keeps the parser from fetching anything over the network; the other two flags keep it
    // from printing about bad input.
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
    if (!root) {
        // A document without a root element still has to be freed.
        if (doc) xmlFreeDoc(doc);
        return {};
    }
    Value out = Value::dict();
    for (xmlNode* c = root->children; c; c = c->next) {
        // Skips the whitespace and comments between the fields.
        if (c->type != XML_ELEMENT_NODE) continue;
        // Gives an allocated copy, freed below, with CDATA read as plain text.
        xmlChar* text = xmlNodeGetContent(c);
        out.setObject(Value(std::string(text ? reinterpret_cast<const char*>(text) : "")),
                      reinterpret_cast<const char*>(c->name));
        if (text) xmlFree(text);
    }
    xmlFreeDoc(doc);
    return out;
}

std::string weChatXML(const Value& fields) {
    // Fields come in the dictionary's own order. That does not affect the signature, since
    // weChatSign sorts the names itself.
    std::string out = "<xml>";
    for (const auto& [name, value] : fields.dictValue())
        out += "<" + name + ">" + pf::escapeMarkupText(value.stringValue()) + "</" + name + ">";
    return out + "</xml>";
}

std::string weChatSign(const Value& fields, const std::string& key) {
    std::vector<std::string> names = fields.dictValue().keys();
    // The signature cannot cover itself. Leaving it out lets the same function sign new fields and
    // check received ones that already carry a sign.
    std::erase(names, "sign");
    std::sort(names.begin(), names.end());
    std::string text;
    // Fields b=2 and a=1 with key K are hashed as "a=1&b=2&key=K", and the digest is given in
    // upper case.
    for (const auto& n : names) text += n + "=" + fields[n].stringValue() + "&";
    return pf::uppercase(pf::md5Hex(text + "key=" + key));
}

struct WeChatPayPeer::Impl {
    struct Prepay {
        // totalFee is kept only after unifiedOrder found it to be 1 to 12 digits, so confirm can
        // convert it without a failure.
        std::string notifyURL, outTradeNo, totalFee, body;
    };
    std::mutex mutex;
    std::string appId = pf::Settings::shared().string("wechat.appId");
    std::string mchId = pf::Settings::shared().string("wechatPay.mchId");
    std::string apiKey = pf::Settings::shared().string("wechatPay.apiKey");
    // Signs the answers only, while orders are checked with apiKey. It must be declared after
    // apiKey, from which it is initialised.
    std::string answerKey = apiKey;
    // Empty means that orders are not refused.
    std::string refusal;
    OrderCheck check;
    // Ids issued and not yet confirmed. confirm moves an id from here to usedPrepays.
    std::map<std::string, Prepay> prepays;
    // paidTrades holds merchants' order numbers and usedPrepays holds prepay ids; the two differ
    // because one order can be given several ids.
    std::set<std::string> paidTrades, usedPrepays;
    std::set<std::string> closed;  // attempts asked about unpaid: they pay nothing
    PayPassword password;
    // Set by the constructor before any route is registered, as confirm uses both pointers without
    // a test.
    std::shared_ptr<NoticeOutbox> outbox;
    std::shared_ptr<PaymentLedger> payments;

    static Answer orderPaid() {
        Answer a = Answer::text("ORDERPAID", 409);
        a.cipher = Answer::Cipher::Never;
        return a;
    }

    Answer refused(const std::string& msg) {
        return xmlAnswer(Value::dict({{"return_code", "FAIL"}, {"return_msg", Value(msg)}}));
    }

    Answer unifiedOrder(const RecordedRequest& r) {
        Value order = weChatXMLFields(r.body);
        std::lock_guard lock(mutex);
        if (!order.isDict()) return refused("XML格式错误");
        // Checked before any field is relied on; a changed field or another key gives a different
        // digest.
        if (order["sign"].stringValue() != weChatSign(order, apiKey)) return refused("签名错误");
        if (order["appid"].stringValue() != appId || order["mch_id"].stringValue() != mchId)
            return refused("appid和mch_id不匹配");
        for (const char* f : {"nonce_str", "body", "out_trade_no", "spbill_create_ip", "notify_url", "trade_type"})
            if (order[f].stringValue().empty()) return refused(std::string("缺少参数") + f);
        std::string fee = order["total_fee"].stringValue();
        // Twelve digits fit easily in 64 bits, so std::stoll cannot overflow.
        if (!allDigits(fee) || fee.size() > 12) return refused("total_fee格式错误");
        // The set refusal comes after the checks of form, so a malformed order still gets its own
        // error.
        if (!refusal.empty()) return refused(refusal);
        if (paidTrades.count(order["out_trade_no"].stringValue())) return refused("该订单已支付");
        // The callback runs with the mutex held: it must not call checkOrders, refuse or
        // signAnswersWith, which would lock it again. An empty answer accepts the order.
        if (check)
            if (std::string why = check(order["out_trade_no"].stringValue(), std::stoll(fee)); !why.empty())
                return refused(why);
        // Each accepted order gets a new id of 2 + 28 characters. Earlier ids of the same order
        // stay until they are confirmed.
        std::string prepayId = "wx" + hex(pf::randomBytes(14));
        prepays[prepayId] = {order["notify_url"].stringValue(), order["out_trade_no"].stringValue(), fee,
                             order["body"].stringValue()};
        Value answer = Value::dict({{"return_code", "SUCCESS"},
                                    {"return_msg", "OK"},
                                    {"appid", Value(appId)},
                                    {"mch_id", Value(mchId)},
                                    {"nonce_str", Value(hex(pf::randomBytes(8)))},
                                    {"result_code", "SUCCESS"},
                                    {"prepay_id", Value(prepayId)},
                                    {"trade_type", "APP"}});
        // Signed last, because the signature covers all the fields set above.
        answer.setObject(Value(weChatSign(answer, answerKey)), "sign");
        return xmlAnswer(answer);
    }

    // The user confirmed in the WeChat application: the pay notice goes to
    // the order's notify page, as WeChat Pay's server would send it.
    Answer confirm(const RecordedRequest& r) {
        // Declared outside the locked block, so that the notice can be sent after the mutex is
        // released. The post may take long, and other requests should not wait for it.
        Prepay p;
        Value notice;
        // A refused password returns before anything changes, so the prepay id can still be
        // confirmed.
        if (auto refused = password.check(queryItem(r.body, "pay_password"))) return *refused;
        {
            std::lock_guard lock(mutex);
            std::string prepayId = queryItem(r.body, "prepay_id");
            // query closed this attempt after telling the payer it was unpaid, so a late
            // confirmation must not pay.
            if (closed.count(queryItem(r.body, "attempt"))) return plainAnswer("TRADE_CLOSED", 400);
            auto found = prepays.find(prepayId);
            // A trade is paid once, whichever of its prepay ids confirms it.
            if (found == prepays.end() && usedPrepays.count(prepayId)) return orderPaid();
            if (found == prepays.end()) return Answer::text("no such prepay_id", 404);
            // Copied before the erase, which destroys the entry.
            p = found->second;
            prepays.erase(found);
            usedPrepays.insert(prepayId);
            // If ids A and B belong to one order and A has paid, confirming B uses B up but
            // records no second payment and sends no notice.
            if (!paidTrades.insert(p.outTradeNo).second) return orderPaid();
            std::string transactionId = hex(pf::randomBytes(14));
            // Recorded before the notice goes out, so a merchant can ask for a refund as soon as
            // it hears of the payment.
            payments->paid(transactionId, std::stoll(p.totalFee));
            notice = Value::dict({{"appid", Value(appId)},
                                  {"mch_id", Value(mchId)},
                                  {"nonce_str", Value(hex(pf::randomBytes(8)))},
                                  {"result_code", "SUCCESS"},
                                  {"return_code", "SUCCESS"},
                                  {"out_trade_no", Value(p.outTradeNo)},
                                  {"total_fee", Value(p.totalFee)},
                                  {"trade_type", "APP"},
                                  {"transaction_id", Value(transactionId)}});
            // Signed with WeChat Pay's own key, which the application never holds.
            notice.setObject(Value(weChatSign(notice, weChatNoticeKey())), "sign");
        }
        // The setting wechatPay.noticeFault "dropped": the payment is made,
        // but its notice never reaches the merchant.
        if (pf::Settings::shared().string("wechatPay.noticeFault") == "dropped") return answer(false);
        // The payment stands even so; only the notice has nowhere to go.
        if (!isNoticeAddress(p.notifyURL)) return Answer::text("bad notify_url", 502);
        // Not taken now: the notice is sent again until it is.
        return answer(outbox->send({p.notifyURL, weChatXML(notice), "application/xml", [](const NoticeAnswer& a) {
                                        // A body that is not XML has no return_code, so it counts
                                        // as not acknowledged and the notice is repeated.
                                        return a.status == 200 &&
                                               weChatXMLFields(a.body)["return_code"].stringValue() == "SUCCESS";
                                    }}));
    }

    static Answer answer(bool noticeTaken) {
        Answer a = Answer::text(noticeTaken ? "SUCCESS" : "FAIL", noticeTaken ? 200 : 502);
        a.cipher = Answer::Cipher::Never;
        return a;
    }

    // What WeChat Pay holds for a prepay id whose confirmation's answer was
    // lost: paid, or closed, so that the attempt never pays later.
    Answer query(const RecordedRequest& r) {
        std::lock_guard lock(mutex);
        const std::string prepayId = queryItem(r.body, "prepay_id");
        auto found = prepays.find(prepayId);
        const bool paid =
            usedPrepays.count(prepayId) || (found != prepays.end() && paidTrades.count(found->second.outTradeNo));
        if (paid) return plainAnswer("TRADE_SUCCESS");
        // Closes the attempt, not the prepay id, which another attempt can still confirm. An empty
        // attempt is not stored, as it would block confirmations that name none.
        if (std::string attempt = queryItem(r.body, "attempt"); !attempt.empty()) closed.insert(attempt);
        return plainAnswer("TRADE_CLOSED");
    }

    // What the WeChat application shows before the user confirms.
    Answer prepay(const RecordedRequest& r) {
        std::lock_guard lock(mutex);
        // A confirmed id has left prepays, so it gets the same 404 as an unknown one.
        auto found = prepays.find(queryItem(r.query, "prepay_id"));
        Answer a = found == prepays.end() ? Answer::json(Value::dict({{"error", "该订单不存在或已支付"}}), 404)
                                          : Answer::json(Value::dict({{"body", Value(found->second.body)},
                                                                      {"total_fee", Value(found->second.totalFee)}}));
        a.cipher = Answer::Cipher::Never;
        a.contentType = "application/json;charset=UTF-8";
        return a;
    }
};

WeChatPayPeer::WeChatPayPeer() : VendorPeer({"/pay/"}, "POST", "/pay/unifiedorder"), impl_(std::make_shared<Impl>()) {
    // Shared with the base class, so noticesWaiting and refund see what confirm does.
    impl_->outbox = notices();
    impl_->payments = payments();
    route("POST", "/pay/unifiedorder", RouteEffect::Changes, impl_, &Impl::unifiedOrder);
    route("POST", "/pay/confirm", RouteEffect::Changes, impl_, &Impl::confirm);
    // Counts as a change because asking about an unpaid id can close its attempt.
    route("POST", "/pay/query", RouteEffect::Changes, impl_, &Impl::query);
    route("GET", "/pay/prepay", RouteEffect::Reads, impl_, &Impl::prepay);
}

void WeChatPayPeer::checkOrders(OrderCheck check) {
    std::lock_guard lock(impl_->mutex);
    impl_->check = std::move(check);
}

void WeChatPayPeer::refuse(const std::string& returnMsg) {
    std::lock_guard lock(impl_->mutex);
    // An empty message lifts the refusal.
    impl_->refusal = returnMsg;
}

void WeChatPayPeer::signAnswersWith(const std::string& key) {
    std::lock_guard lock(impl_->mutex);
    // A key other than the merchant's makes the answers fail its signature check, while its orders
    // are still accepted.
    impl_->answerKey = key;
}

}  // namespace peers
