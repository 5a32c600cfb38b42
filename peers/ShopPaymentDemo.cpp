/*
 * Shows, tracks and settles medicine orders without keeping any of its own: each lookup and change
 * goes to ConsultDemo through the pointer in Impl. The order's status links the routes. While it
 * is "0", the detail carries no parcel and the trace is refused; a valid pay notice turns it to
 * "1", and from then on both appear. Parcel number and trace are not stored but worked out from
 * the order's number and creation time at each request.
 */
#include "peers/ShopPaymentDemo.h"

#include <cmath>
#include <cstdint>
#include <mutex>

#include "peers/ConsultDemo.h"
#include "peers/DemoSupport.h"
#include "peers/PayNotices.h"
#include "peers/PharmacyPayPeer.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace {

// "2016-06-03 15:40" → the day `plus` days later ("2016-06-05").
std::string day(const std::string& date, int plus) { return dayAfter(date.substr(0, 10), plus); }

// Times are counted from the day the order was made, not paid, so an order gives the same trace
// each time. One made on 2016-06-03 is collected on 06-04 at 17:05:00 and signed for on 06-06 at
// 10:26:31.
Value trace(const Value& order) {
    std::string made = order["createTime"].stringValue();
    auto at = [&](int plus, const char* time) { return Value(day(made, plus) + " " + time); };
    auto entry = [](const char* context, Value time) { return Value::dict({{"context", context}, {"time", time}}); };
    return Value::array({
        entry("【青禾市】已签收，签收人：本人。感谢使用顺丰速运，期待再次为您服务", at(3, "10:26:31")),
        entry("【青禾市】派送中，派件员：王师傅，电话：13800000001", at(3, "08:12:05")),
        entry("【青禾市】快件已到达青禾滨江营业点", at(2, "21:47:18")),
        entry("【青禾市】快件已从青禾转运中心发出，准备发往青禾滨江营业点", at(2, "06:30:44")),
        entry("【药房仓库】顺丰速运已收取快件", at(1, "17:05:00")),
    });
}

// Cipher::Never keeps the answer unencrypted, so that the partner's server can read the bare word.
Answer plainAnswer(const std::string& text) {
    Answer a = Answer::text(text);
    a.cipher = Answer::Cipher::Never;
    return a;
}

}  // namespace

struct ShopPaymentDemo::Impl {
    mutable std::mutex mutex;  // the orders are guarded by their own demo
    // Set once by the constructor; the handlers use it without a null check.
    ConsultDemo* orders = nullptr;
};

ShopPaymentDemo::ShopPaymentDemo(ConsultDemo& orders) : impl_(std::make_shared<Tracked<Impl>>()) {
    impl_->edit().orders = &orders;
}
ShopPaymentDemo::~ShopPaymentDemo() = default;

// The trace route cuts the two letters off again to get back to the order number, so prefix and
// substr(2) must change together.
std::string ShopPaymentDemo::parcelNumber(const std::string& orderNo) { return "SF" + orderNo; }

void ShopPaymentDemo::install(ProductServer& server) {
    std::weak_ptr<Tracked<Impl>> data = impl_;
    auto on = [&](const char* method, const std::string& path, RouteEffect effect, auto handler) {
        routeDemo<Impl>(server, data, method, path, effect, std::move(handler));
    };
    const std::string rest = "/vudadedUza/rest";

    on("GET", rest + "/medicineOrder/orderDetail/{user}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           std::string user = r.param("user");
           if (user.empty()) return demoRefused("请先登录");
           // The user goes into the lookup along with the order's id and number.
           Value order = d.orders->medicineOrder(user, queryItem(r.decryptedQuery, "orderId"),
                                                 queryItem(r.decryptedQuery, "orderNo"));
           if (!order.isDict()) return demoRefused("订单不存在");
           // An order without a list of lines is answered with an empty one, and its sum below is
           // 0.
           Value lines = order["orderDetail"].isArray() ? order["orderDetail"] : Value::array();
           Value total = order["totalAmount"];
           // Orders from saveOrder bring their own total. For others it is summed in fen: two at
           // 12.50 and one at 3.00 make 1250 × 2 + 300 = 2800.
           if (total.isNilOrNull()) {
               std::int64_t sum = 0;
               for (const Value& l : lines.arrayValue()) sum += fen(l["price"]) * l["buyAmount"].integerValue();
               total = Value(yuan(sum));
           }
           Value info = Value::dict({{"orderNo", order["orderNo"]},
                                     {"address", order["address"].isNilOrNull() ? Value("") : order["address"]},
                                     {"totalAmount", total},
                                     {"shareAmount", order["shareAmount"]},
                                     {"status", order["status"]}});
           // Any status but "0" counts as paid here, as it does in the trace route.
           if (order["status"].stringValue() != "0") {
               info.setObject(Value(kCarrierName), "expressComName");
               info.setObject(Value(kCarrierCode), "expressComCode");
               info.setObject(Value(parcelNumber(order["orderNo"].stringValue())), "expressId");
           }
           return demoOk(Value::dict({{"orderInfo", info}, {"orderDetail", lines}}));
       });

    on("GET", rest + "/medicineOrder/orderExpress/{code}/{parcel}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           std::string parcel = r.param("parcel");
           Value order;
           // With another carrier or prefix the order stays empty and is refused below. The prefix
           // test also ensures that substr(2) is within the text.
           if (r.param("code") == kCarrierCode && pf::hasPrefix(parcel, "SF"))
               order = d.orders->medicineOrder("", "", parcel.substr(2));
           // An unknown parcel and an unpaid order get the same refusal.
           if (!order.isDict() || order["status"].stringValue() == "0") return demoRefused("暂无物流信息");
           return demoOk(Value::dict({{"express", trace(order)}}));
       });

    on("POST", "/vudadedUza/ehaoyaopay/pay_notify.jsp", RouteEffect::ChangesFromOutside,
       [](Impl& d, const RecordedRequest& r) {
           Value notice = pharmacyFields(r.body);
           // The notice is judged before any order is touched: it needs a sign that matches its
           // fields and a payStatus of "1".
           if (notice["sign"].stringValue().empty() ||
               notice["sign"].stringValue() != pharmacySign(notice, pharmacyNoticeKey()) ||
               notice["payStatus"].stringValue() != "1")
               return plainAnswer("fail");
           // Set only inside the callback, so an early return there, or a callback that does not
           // run, reads "fail".
           bool ok = false;
           d.orders->changeMedicineOrder("", "", notice["orderSn"].stringValue(), [&](Value& o) {
               // Both amounts go through fen(), so they are compared as whole numbers and not as
               // text. A disabled order or another amount leaves the order unchanged.
               if (o["disabled"].integerValue() != 0 || fen(o["shareAmount"]) != fen(notice["amount"])) return;
               // Copied before the update, because the result below depends on the status the
               // order had when the notice came.
               std::string status = o["status"].stringValue();
               std::string payNo = notice["payNo"].stringValue();
               if (status == "0") {
                   o.setObject(Value("1"), "status");
                   o.setObject(Value("已付款"), "statusDesc");
                   o.setObject(Value(payNo), "payNo");
               }
               // A notice sent again for a paid order is answered the same; a
               // second payment of it (another pay number) is refused.
               ok = status == "0" || (status == "1" && o["payNo"].stringValue() == payNo);
           });
           return plainAnswer(ok ? "success" : "fail");
       });

    // Only shows a page: coming back here does not mark the order paid, which is left to the
    // notice.
    on("GET", "/vudadedUza/ehaoyaopay/pay_return.jsp", RouteEffect::Reads, [](const Impl&, const RecordedRequest& r) {
        // The order number comes from the query and is escaped, so that characters such as "<"
        // show as text and do not become part of the page.
        Answer a = Answer::text(
            "<html><head><meta charset=\"utf-8\"><title>支付完成</title></head><body><h3>支付完成</h3><p>订单号：" +
            pf::escapeMarkupText(queryItem(r.query, "orderSn")) +
            "</p><p>请返回订单详情查看支付结果。</p></body></html>");
        a.cipher = Answer::Cipher::Never;
        // Replaces the type of a text answer, so that a browser renders the page and does not show
        // its source.
        a.contentType = "text/html;charset=UTF-8";
        return a;
    });
}

}  // namespace peers
