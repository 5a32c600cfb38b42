/*
 * Plays a payment gateway in two steps: a pay request is checked and answered with a page holding
 * a confirm link, and following that link makes the payment and sends the merchant a signed
 * notice. A pay number moves from the pending map to the done map under one mutex, while the set
 * of paid orders stops a second payment under another number. Pages are built from the request's
 * own fields, and notices leave through an outbox after the lock is released.
 */
#include "peers/PharmacyPayPeer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <regex>
#include <set>

#include "peers/DemoSupport.h"
#include "peers/PayNotices.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace {

// A request must carry exactly these names; refusal compares the count with this array's size.
const char* const kParameters[] = {"amount",      "channelKey", "channelName", "notifyUrl", "orderDesc",   "orderSn",
                                   "orderSource", "payEndTime", "payModel",    "payType",   "productName", "quantity",
                                   "returnUrl",   "sign",       "token",       "uuid"};

std::string setting(const char* key) { return pf::Settings::shared().string(key); }

// Marked as never encrypted, so the HTML goes out as it stands whatever the request's headers say.
Answer page(const std::string& title, const std::string& body, int status = 200) {
    Answer a = Answer::text("<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h3>" +
                                title + "</h3>" + body + "</body></html>",
                            status);
    a.cipher = Answer::Cipher::Never;
    a.contentType = "text/html;charset=UTF-8";
    return a;
}

// The fields come from the request, so they are escaped before they go into a page.
std::string html(const Value& v) { return pf::escapeMarkupText(v.stringValue()); }

}  // namespace

std::string pharmacySign(const Value& fields, const std::string& secureKey) {
    std::vector<std::string> keys = fields.dictValue().keys();
    std::erase(keys, "sign");
    std::sort(keys.begin(), keys.end());
    std::string text;
    // Fields b=2 and a=1 with the key K give the MD5 of "a=1&b=2K": the key follows the last value
    // with no separator.
    for (const auto& k : keys) text += (text.empty() ? "" : "&") + k + "=" + fields[k].stringValue();
    return pf::md5Hex(text + secureKey);
}

Value pharmacyFields(const std::string& query) {
    Value out = Value::dict();
    for (const std::string& pair : pf::componentsSeparatedByString(query, "&")) {
        if (pair.empty()) continue;
        // Only the first "=" splits, so "a=b=c" gives a the value "b=c". A pair without one
        // becomes a key with an empty value.
        auto eq = pair.find('=');
        std::string key = pf::replacingPercentEscapes(pair.substr(0, eq));
        out.setObject(Value(eq == std::string::npos ? std::string() : pf::replacingPercentEscapes(pair.substr(eq + 1))),
                      key);
    }
    return out;
}

// Values are escaped but keys are written as they stand, so keys must not hold characters that a
// form reserves.
std::string pharmacyForm(const Value& fields) {
    std::string out;
    for (const auto& [k, v] : fields.dictValue())
        out += (out.empty() ? "" : "&") + k + "=" + pf::percentEscapeExcept(v.stringValue(), "-._~*");
    return out;
}

// The mutex guards the maps, the set, the base address and the last link, which request handlers
// and the peer's own methods share.
struct PharmacyPayPeer::Impl {
    std::mutex mutex;
    std::map<std::string, Value> pending;  // by pay number
    std::map<std::string, Value> done;     // paid, by pay number
    std::set<std::string> paidOrders;      // by order number
    std::string base, lastLink;
    std::shared_ptr<NoticeOutbox> outbox;
    // Read once when the peer is made; a later change of these settings does not reach it.
    const std::string uuid = setting("pharmacyPay.uuid"), orderSource = setting("pharmacyPay.orderSource"),
                      token = setting("pharmacyPay.token"), secureKey = setting("pharmacyPay.secureKey");

    std::string refusal(const Value& f) const {
        // The right count, together with the presence of each name below, means that there is no
        // extra parameter.
        if (f.count() != std::size(kParameters)) return "参数个数错误";
        for (const char* key : kParameters)
            if (!f.containsKey(key)) return std::string("缺少参数") + key;
        if (f["uuid"].stringValue() != uuid || f["orderSource"].stringValue() != orderSource) return "商户信息错误";
        if (f["token"].stringValue() != token) return "token无效";
        if (f["sign"].stringValue() != pharmacySign(f, secureKey)) return "签名错误";
        if (f["orderSn"].stringValue().empty()) return "订单号不能为空";
        // "12.500000" passes, "12.5" and "12" do not. The page in pay relies on this form when it
        // cuts the amount.
        if (!std::regex_match(f["amount"].stringValue(), std::regex("[0-9]+\\.[0-9]{6}"))) return "金额格式错误";
        return {};
    }

    Answer pay(const RecordedRequest& r) {
        Value f = pharmacyFields(r.query);
        if (std::string why = refusal(f); !why.empty()) return page("支付请求无效", "<p>" + why + "</p>", 400);
        std::string amount = f["amount"].stringValue();
        std::string link;
        {
            std::lock_guard lock(mutex);
            if (paidOrders.count(f["orderSn"].stringValue()))
                return page("订单已支付", "<p>订单号：" + html(f["orderSn"]) + "</p><p>该订单已支付，请勿重复支付</p>",
                            409);
            std::string payNo = "HP" + unguessable(20);
            // An order may hold several pending numbers at once, one for each pay request; which
            // of them pays is settled in confirm.
            pending[payNo] = f;
            link = lastLink = base + "/external/confirm?payNo=" + payNo;
        }
        // Cutting four characters leaves two decimals: "12.500000" shows as "12.50". The checked
        // format has at least eight characters, so the length cannot run below zero.
        return page("支付中心", "<p>订单号：" + html(f["orderSn"]) + "</p><p>商品：" + html(f["productName"]) + " × " +
                                    html(f["quantity"]) + "</p><p>金额：¥" + amount.substr(0, amount.size() - 4) +
                                    "</p><p>支付方式：" + html(f["channelName"]) + "</p><p><a href=\"" + link +
                                    "\">确认支付</a></p>");
    }

    // The user paid: the notice goes to the order's notify page as the
    // partner's server would send it.
    // The page that links back to the order's return address.
    static Answer paidPage(const Value& f, const char* title, const std::string& why, int status = 200) {
        // The order number is escaped for the address here, and the whole address once more for
        // the markup when it goes into the link.
        std::string back =
            f["returnUrl"].stringValue() + "?orderSn=" + pf::percentEscapeExcept(f["orderSn"].stringValue(), "-._~");
        return page(title,
                    "<p>订单号：" + html(f["orderSn"]) + "</p>" + why + "<p><a href=\"" + pf::escapeMarkupText(back) +
                        "\">返回商户</a></p>",
                    status);
    }

    Answer confirm(const RecordedRequest& r) {
        Value f;
        {
            // Held from the lookup to the entry in done, so two clicks at the same moment cannot
            // both pay.
            std::lock_guard lock(mutex);
            std::string payNo = queryItem(r.query, "payNo");
            // The link followed again: its payment was made, once.
            if (auto paid = done.find(payNo); paid != done.end())
                return paidPage(paid->second, "订单已支付", "<p>该支付单已支付</p>");
            auto found = pending.find(payNo);
            if (found == pending.end()) return page("支付失败", "<p>支付单不存在</p>", 404);
            f = found->second;
            // The number is used up even when its order turns out to be paid already: that visit
            // answers 409, and the next one finds no such number and answers 404.
            pending.erase(found);
            // An order is paid once, whichever of its pay numbers is followed.
            if (!paidOrders.insert(f["orderSn"].stringValue()).second)
                return paidPage(f, "订单已支付", "<p>该订单已支付，请勿重复支付</p>", 409);
            done[payNo] = f;
        }
        // The payment is recorded by now and the lock is free, so preparing and sending the notice
        // does not hold up other requests.
        Value notice = Value::dict({{"orderSn", f["orderSn"]},
                                    {"amount", f["amount"]},
                                    {"payNo", Value(queryItem(r.query, "payNo"))},
                                    {"payStatus", "1"},
                                    {"channelKey", f["channelKey"]}});
        // Signed with the partner's own key, which the application never holds.
        notice.setObject(Value(pharmacySign(notice, pharmacyNoticeKey())), "sign");
        // The payment is made whatever the merchant answers: a notice it did
        // not take is sent again until it does.
        outbox->send(
            {f["notifyUrl"].stringValue(), pharmacyForm(notice), "application/x-www-form-urlencoded", answeredSuccess});
        return paidPage(f, "支付成功", "");
    }
};

PharmacyPayPeer::PharmacyPayPeer()
    : VendorPeer({"/external/"}, "POST", "/external/pay"), impl_(std::make_shared<Impl>()) {
    impl_->outbox = notices();
    route("POST", "/external/pay", RouteEffect::Changes, impl_, &Impl::pay);
    // A GET that changes state, so it is not declared as a read.
    route("GET", "/external/confirm", RouteEffect::ChangesFromOutside, impl_, &Impl::confirm);
}

int PharmacyPayPeer::start(int port) {
    int p = VendorPeer::start(port);
    std::lock_guard lock(impl_->mutex);
    // The port is known only once the server has started, and handlers may already be running,
    // hence the lock.
    impl_->base = baseURL();
    return p;
}

std::string PharmacyPayPeer::lastConfirmLink() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lastLink;
}

}  // namespace peers
