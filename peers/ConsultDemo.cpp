/*
 * Runs an in-memory consultation service: orders, payment bills, wallets, medicine orders,
 * appointment requests and uploaded attachments, answered over the product server's routes. The
 * state sits in one Impl, where lists are kept by user id; the public methods take its mutex,
 * changing it through edit() and reading it through read(), while the routes hold it only weakly.
 * An order is saved with status "0", addPayList splits its cost into a bill, and settle marks both
 * paid, called either by updateOrderLedPay for a bill that discounts cover whole or by a pay
 * service's signed notice through takePayment. A payment that can settle nothing is recorded as a
 * refund and handed back through its service. Seed data comes in through load and the addSeeded
 * methods, and the doctors' fields are filled into the orders once useDoctors has named their
 * source.
 */
#include "peers/ConsultDemo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

#include "peers/DemoSupport.h"
#include "peers/DoctorWorldDemo.h"
#include "peers/PayNotices.h"
#include "peers/PharmacyPayPeer.h"
#include "peers/ProductServer.h"
#include "peers/WeChatPayPeer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace {

// A bill or a settlement for an order that is paid already.
constexpr const char* kPaidAlready = "该订单已支付";

// Empty pieces are dropped, so "1,,2" gives two entries and an empty text gives none. Callers rely
// on the latter: no type codes means no filter in the order list, and no modes means a refused
// payment split.
std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& piece : pf::componentsSeparatedByString(text, ","))
        if (!piece.empty()) out.push_back(piece);
    return out;
}

// The name of the patient an order was booked for: the user or one of the
// family members. An order's own "name" is its doctor's.
Value patientName(const Value& order) { return order["patient"]["name"]; }

// One page of a list: {pageData, pageSize, totals}.
Value pageAnswer(const Value& list, const std::string& pageText, const std::string& sizeText) {
    // Pages count from 1. Page and size are raised to at least 1, which keeps the start index from
    // going negative and lets the appointment list divide by the returned pageSize.
    std::int64_t page = std::max<std::int64_t>(1, Value(pageText).integerValue());
    std::int64_t size = std::max<std::int64_t>(1, Value(sizeText).integerValue());
    Value pageData = Value::array();
    // Page 3 of size 5 takes the indexes 10 to 14, or fewer when the list ends first. A page past
    // the end gives an empty pageData, with totals still telling the full length.
    for (auto i = static_cast<std::size_t>((page - 1) * size);
         i < list.count() && i < static_cast<std::size_t>(page * size); ++i)
        pageData.addObject(list[i]);
    return Value::dict(
        {{"pageData", pageData}, {"pageSize", size}, {"totals", static_cast<std::int64_t>(list.count())}});
}

// The fields the older order screen reads from the pay record: the order's
// status, kind, time, follow-ups or call time, patient and its attachments
// (the seeded ones, and the uploads of its form) with their names.
template <class Impl>
void addOlderPayFields(Value& data, const Impl& d, const Value& order, const RecordedRequest& r) {
    // Names by type code. A code that is not in the map gives an empty type_desc, not a refusal.
    static const std::map<std::string, std::string> kinds = {
        {"1", "图文咨询"}, {"2", "电话咨询"}, {"3", "视频咨询"}, {"5", "义诊"}, {"6", "快速提问"}};
    std::string type = order["type_code"].stringValue();
    auto kind = kinds.find(type);
    // Calls are limited in the unit the order carries, the other kinds by a number of follow-up
    // questions. This picks which stored field becomes left_times and limitUnit.
    bool call = type == "2" || type == "3";
    // The order's "name" is its doctor's (the lists show it); the patient
    // is "uname".
    const Value name = patientName(order);
    std::string host = r.header("Host");
    Value attachments = Value::array();
    for (const Value& a : order["attachments"].arrayValue()) {
        Value item = a;
        std::string url = a["attachmentURL"].stringValue();
        // Seeded attachments may carry a path on this server, which the client can only load as a
        // full address, so the request's own Host is put before it. Without a Host the path stays
        // as it is.
        if (!url.empty() && url[0] == '/' && !host.empty())
            item.setObject(Value("http://" + host + url), "attachmentURL");
        attachments.addObject(item);
    }
    // Uploads belong to an order through the business id its form sent. The empty test comes first
    // because an order made without files has an empty business_id and must not collect
    // attachments by that. The name shown is the part after the last slash; for an empty address
    // rfind gives npos, npos + 1 wraps to 0, and the name is empty.
    for (const auto& a : d.attachments)
        if (!a.businessId.empty() && a.businessId == order["business_id"].stringValue())
            attachments.addObject(Value::dict(
                {{"attachmentName", a.fileUrl.substr(a.fileUrl.rfind('/') + 1)}, {"attachmentURL", a.fileUrl}}));
    // The status goes out as a number here although the orders keep it as text.
    Value fields = Value::dict({{"status", order["status"].integerValue()},
                                {"status_desc", order["status_desc"]},
                                {"type_code", type},
                                {"type_desc", kind == kinds.end() ? std::string() : kind->second},
                                {"left_times", call ? order["limitValue"] : order["leftTimes"]},
                                {"limitUnit", call ? order["limitUnit"] : Value("次")},
                                {"question", order["question"]},
                                {"add_date", order["add_date"]},
                                {"order_type", order["type_code"]},
                                {"attachmentList", attachments}});
    // These keys are left out altogether when the order has no value for them, so the answer
    // carries no nulls for them.
    for (const char* key : {"telephone", "telephone_time"})
        if (!order[key].isNilOrNull()) fields.setObject(order[key], key);
    if (name.isString()) fields.setObject(name, "uname");
    // Copied over data last, so a key that both have takes the value built here.
    for (const auto& [key, value] : fields.dictValue()) data.setObject(value, key);
}

// Routes of the older order screen: the joint consultation's pay record,
// the refund under the older path, a split with no parts (an order of
// price 0) and the attachment files of the seeded orders.
template <class Impl, class On>
void installOlderOrderRoutes(On& on, const std::string& rest) {
    // Answers from the order alone and changes nothing; an empty unified segment is refused in the
    // same words as an unknown order.
    on("GET", rest + "/consOrderPay/orderPay/{orderId}/{unified}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           const Value* order = d.findOrder("id", r.param("orderId"));
           if (!order || r.param("unified").empty()) return demoRefused("订单不存在");
           return demoOk(Value::dict({{"order_no", (*order)["order_no"]},
                                      {"status", (*order)["status"]},
                                      {"service_cost", (*order)["service_cost"]}}));
       });
    on("GET", rest + "/zorvApi/adv/returnAdvOrder/{user}/{unified}/{orderNo}/{feeType}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           std::string owner;
           // The order is searched among all users by its number, and the owner found is then
           // compared with the user in the path. Both failures give the same message.
           Value* order = d.findOrder("order_no", r.param("orderNo"), &owner);
           if (!order || owner != r.param("user")) return demoRefused("订单不存在");
           std::string status = (*order)["status"].stringValue();
           // Only "1" (paid, as settle sets it) and "14" can turn into "13". Asking again is
           // therefore refused, since the order is at "13" by then.
           if (status != "1" && status != "14") return demoRefused("订单状态不允许退费");
           order->setObject(Value("13"), "status");
           order->setObject(Value("退费中"), "status_desc");
           return demoOk(Value(), "申请已提交");
       });
    on("POST", rest + "/orderPay/addPayList/{orderId}/{user}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           std::string owner, user = r.param("user");
           Value* order = d.findOrder("id", r.param("orderId"), &owner);
           if (!order || owner != user) return demoRefused("订单不存在");
           // This test comes before the price test, so an order that has left status "0" gets the
           // paid answer whatever it costs.
           if ((*order)["status"].stringValue() != "0") return demoRefused(kPaidAlready);
           // An order that costs something has to name its parts, which is the route with modes
           // and amounts.
           if (fen((*order)["service_cost"]) != 0) return demoRefused("支付方式有误");
           // The bill keeps its zero remainder and has no discounts, so updateOrderLedPay can
           // settle it without a pay service and settle takes nothing from the wallet.
           typename Impl::Bill b;
           b.orderId = r.param("orderId");
           b.userId = user;
           b.id = d.newBillId();
           d.bills.push_back(b);
           return demoOk(Value::dict({{"userBillId", b.id}}));
       });
    on("GET", "/peers/orders/{name}", RouteEffect::Reads, [](const Impl&, const RecordedRequest& r) {
        std::string name = r.param("name");
        // The name in the path reaches the file system only when it equals one of these three; for
        // other names no file is read and the answer is 404. A new seeded file has to be added
        // here as well.
        bool known = name == "older_report.jpg" || name == "older_tongue.png" || name == "reply_voice.mp3";
        auto bytes = known ? pf::readFile(pf::joinPath(demoDataDirectory(), "consult/" + name)) : std::nullopt;
        Answer a = bytes ? Answer::text(*bytes) : Answer::text("not found", 404);
        // The type follows the ending of the known names, and a missing file is answered as plain
        // text.
        a.contentType = !bytes                   ? "text/plain"
                        : name.ends_with(".mp3") ? "audio/mpeg"
                        : name.ends_with(".jpg") ? "image/jpeg"
                                                 : "image/png";
        // The client loads these bytes as a picture or a sound, so they must go out unencrypted.
        a.cipher = Answer::Cipher::Never;
        return a;
    });
}


// "星期一" … "星期日" of a "yyyy-MM-dd" date; "" when it is not one.
std::string weekdayOf(const std::string& date) {
    int y = 0, m = 0, d = 0;
    // sscanf needs all three numbers and ignores what follows the day, so a time after the date
    // does no harm. The ranges also keep offsets[m - 1] inside its twelve entries.
    if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31) return "";
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February are counted with the year before, so a leap day comes at the end of the
    // counted year and the leap terms below need no special case.
    if (m < 3) y -= 1;
    // Each year moves the weekday by one, and y / 4 - y / 100 + y / 400 adds the leap days;
    // offsets holds the shift of each month. A sum that leaves 5 picks names[5], "星期五".
    int w = (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7;  // 0 is Sunday
    static const char* names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    return names[w];
}

}  // namespace

// All mutable state of the demo. The lookups hand out pointers into the lists and vectors below,
// which hold only until that container is changed, so callers use them at once and do not keep
// them.
struct ConsultDemo::Impl {
    // An uploaded file with its bytes held in memory. businessId is what joins it to an order's
    // business_id; the order itself keeps no list of its uploads.
    struct Attachment {
        std::string id, businessId, fileUrl, contentType, bytes;
    };
    // One way to pay one order. An order may get several bills, since each addPayList call adds
    // one, but at most one of them settles it. modes and amounts keep the request's text, while
    // the numbers below are what the code reckons with.
    struct Bill {
        std::string id, orderId, userId, modes, amounts;
        // All three are amounts of money in fen, points included: a points part of 1 yuan is kept
        // as 100, not as the 10 points it costs. remainder is what a pay service still has to
        // collect.
        std::int64_t remainder = 0, coin = 0, points = 0;
        std::string couponId;
        bool paid = false;
        std::string trade;  // the pay service's trade that paid it
    };
    // A payment that settled nothing, given back whole.
    struct Refund {
        // trade holds the service and its trade number joined by ":", as takePayment builds it,
        // and takePayment compares it to recognise a repeated notice.
        std::string orderId, userId, payWay, trade, date;
        std::int64_t fen = 0;
    };
    // Mutable so that the const accessors can lock it too.
    mutable std::mutex mutex;
    // Borrowed, not owned. It is null until useDoctors is called, and the code that needs it has a
    // branch for that.
    const DoctorWorldDemo* doctors = nullptr;
    std::vector<Attachment> attachments;
    // Each value is an array in order of creation, oldest first; orderList reads it backwards.
    // Quick questions are kept here as well, marked "quick".
    std::map<std::string, Value> orders;  // by user id
    // medicine and appointments take new entries at the front, unlike orders, so their routes page
    // through them without turning them round.
    std::map<std::string, Value> wallets, medicine, appointments;
    Value quickDepartments = Value::array();
    std::vector<Bill> bills;
    std::vector<Refund> refunds;
    // takePayment looks these up under "alipay" and "wechat". A service with no entry still gets
    // its refund recorded, but nothing is called.
    std::map<std::string, TradeRefund> refundThrough;  // by pay service
    WalletNoticeCheck walletNotices;
    // The three counters only grow, so an id is not given out again after its attachment or order
    // was deleted.
    long nextAttachment = 1;
    long nextOrder = 1;
    long nextQuestion = 1;

    const Attachment* attachment(const std::string& id) const {
        for (const auto& a : attachments)
            if (a.id == id) return &a;
        return nullptr;
    }
    // Leaves out the bytes and the content type, which only the download route needs.
    static Value record(const Attachment& a) {
        return Value::dict({{"id", a.id}, {"fileUrl", a.fileUrl}, {"businessId", a.businessId}});
    }
    // Creates the user's entry when there is none and replaces one that is not an array, so the
    // reference returned can be appended to right away. Because it may add to the map, it serves
    // the changing handlers; a const map selects the overload below, which leaves the map alone.
    Value& listOf(std::map<std::string, Value>& m, const std::string& user) {
        Value& list = m[user];
        if (!list.isArray()) list = Value::array();
        return list;
    }
    // A user's list as kept (an empty one when none).
    static Value listOf(const std::map<std::string, Value>& m, const std::string& user) {
        auto it = m.find(user);
        return it != m.end() && it->second.isArray() ? it->second : Value::array();
    }
    // The order of any user by a key's value; nullptr when none.
    Value* findOrder(const std::string& key, const std::string& value, std::string* owner = nullptr) {
        // Scans every user's list and returns the first match. Keys are compared as text, so an id
        // kept as a number in the seed still matches the path's text. owner is written only on a
        // hit, and callers use it to check that the order belongs to the user who asks.
        for (auto& [user, list] : orders)
            for (std::size_t i = 0; i < list.count(); ++i)
                if (list[i][key].stringValue() == value) {
                    if (owner) *owner = user;
                    return &list.mutableArray()[i];
                }
        return nullptr;
    }
    const Value* findOrder(const std::string& key, const std::string& value, std::string* owner = nullptr) const {
        // Same search for the reading handlers, without asking for a mutable array.
        for (const auto& [user, list] : orders)
            for (const Value& order : list.arrayValue())
                if (order[key].stringValue() == value) {
                    if (owner) *owner = user;
                    return &order;
                }
        return nullptr;
    }
    // An appointment request of any user by its id; nullptr when none.
    Value* appointmentById(const std::string& id) {
        // Requests are matched by id alone, across all users, in the order of the map's user ids.
        for (auto& [user, list] : appointments)
            for (std::size_t i = 0; i < list.count(); ++i)
                if (list[i]["id"].stringValue() == id) return &list.mutableArray()[i];
        return nullptr;
    }
    const Value* appointmentById(const std::string& id) const {
        for (const auto& [user, list] : appointments)
            for (const Value& a : list.arrayValue())
                if (a["id"].stringValue() == id) return &a;
        return nullptr;
    }
    // The pointer goes stale when a bill is added, because the vector may move its elements.
    Bill* bill(const std::string& id) {
        for (auto& b : bills)
            if (b.id == id) return &b;
        return nullptr;
    }
    const Bill* bill(const std::string& id) const {
        for (const auto& b : bills)
            if (b.id == id) return &b;
        return nullptr;
    }
    // The doctor's fields a list row shows.
    void addDoctor(Value& order) const {
        // Without a doctor source the order keeps what it has; useDoctors runs this again over the
        // orders already there.
        if (!doctors) return;
        // The doctor's name lands in the order's "name", which is why the patient has to be read
        // through patientName. Fields the row lacks do not erase the order's own.
        Value row = doctors->doctorRow(order["doctor_id"].stringValue());
        for (const char* key : {"name", "title_name", "desc_sub", "hos_name"})
            if (!row[key].isNilOrNull()) order.setObject(row[key], key);
    }
    // The order of a bill is still waiting for its payment (status "0").
    bool awaitingPayment(const std::string& orderId) const {
        // A deleted order counts as not waiting, so a bill that outlives its order can no longer
        // be settled.
        const Value* order = findOrder("id", orderId);
        return order && (*order)["status"].stringValue() == "0";
    }
    // A bill paid by the pay service's trade (none when the discounts pay it
    // whole): its order is paid and the wallet gives up the discounts. An
    // order is settled once: a bill of an order paid meanwhile (by another
    // bill of it) is not settled and takes nothing, and neither is a second
    // payment of a bill paid (another trade); false then. The same trade
    // told again is answered as the first time.
    bool settle(Bill& b, const std::string& trade = {}) {
        // A bill paid by discounts alone has an empty trade, so a second updateOrderLedPay for it
        // is again answered with true. Returning here also keeps the wallet from being charged
        // twice.
        if (b.paid) return b.trade == trade;
        // Tested before anything is written: a bill refused here stays unpaid and the wallet is
        // untouched.
        if (!awaitingPayment(b.orderId)) return false;
        b.paid = true;
        b.trade = trade;
        if (Value* order = findOrder("id", b.orderId)) {
            order->setObject(Value("1"), "status");
            order->setObject(Value("已缴费"), "status_desc");
            // The whole cost is recorded as paid, not just the remainder, since coins, points and
            // the coupon count as payment too.
            order->setObject(Value(yuan(fen((*order)["service_cost"]))), "total_amount");
        }
        Value& w = wallets[b.userId];
        // A user without a wallet can still pay an order in full through a pay service; there is
        // just nothing to deduct.
        if (!w.isDict()) return true;
        // The balance is kept as yuan text, so it is turned into fen, reduced and written back: 5
        // yuan less a coin part of 200 fen is 500 - 200 = 300 fen, stored as 3 yuan.
        w.setObject(Value(yuan(fen(w["coin"]) - b.coin)), "coin");
        // Ten points are worth 1 yuan, which is 100 fen, so fen divided by 10 gives points: a part
        // of 250 fen uses 25 points.
        std::int64_t pointsUsed = b.points / 10;
        w.setObject(Value(w["points"].integerValue() - pointsUsed), "points");
        // The allowance for points shrinks with the points spent and stops at 0.
        w.setObject(Value(std::max<std::int64_t>(0, w["maxPoints"].integerValue() - pointsUsed)), "maxPoints");
        if (!b.couponId.empty()) {
            // A coupon is used up whole, even when the part was less than its value. Entries are
            // arrays with the id at index 0 and the value at index 1.
            Value kept = Value::array();
            for (const Value& c : w["couponList"].arrayValue())
                if (c[0].stringValue() != b.couponId) kept.addObject(c);
            w.setObject(kept, "couponList");
        }
        return true;
    }
    // A bill no one can guess.
    static std::string newBillId() { return "UB" + unguessable(20); }
    // A pay service's payment of the bill (its whole remainder): it settles
    // the bill, or, when the order was paid by another trade meanwhile (or
    // the bill by another service), it goes back through its pay service,
    // once for each trade.
    void takePayment(Bill& b, const std::string& service, const std::string& payWay, const std::string& trade) {
        // The service's name is part of the key because two services could give out the same trade
        // number.
        std::string key = service + ":" + trade;
        if (settle(b, key)) return;
        // Pay services repeat a notice until it is answered well. A trade already refunded must
        // not be refunded again, so the repeat ends here.
        for (const auto& r : refunds)
            if (r.trade == key) return;
        // The amount is the bill's remainder, which both notice handlers have compared with the
        // amount paid before they call this.
        refunds.push_back({b.orderId, b.userId, payWay, key, serverNowText("yyyy-MM-dd HH:mm:ss"), b.remainder});
        // Every list and detail of the order carries its refunds.
        if (Value* order = findOrder("id", b.orderId)) {
            // The order's copy shows the amount as yuan text, while the Refund record keeps fen.
            // An order deleted meanwhile gets no such entry, but the refund is still recorded and
            // sent back.
            Value listed = (*order)["refunds"].isArray() ? (*order)["refunds"] : Value::array();
            listed.addObject(Value::dict({{"amount", Value(yuan(b.remainder))},
                                          {"payWay", Value(payWay)},
                                          {"refundDate", Value(refunds.back().date)}}));
            order->setObject(listed, "refunds");
        }
        // The service gets its own trade number, without the prefix used in the key. The second
        // test skips an entry whose function is empty.
        if (auto through = refundThrough.find(service); through != refundThrough.end() && through->second)
            through->second(trade, b.remainder);
    }
    // The wallet's notice (a form); it reads a plain "success" or "fail".
    // Taken only when the wallet signed it, it is new, it reports a payment
    // made, and its amount is what the bill leaves to pay.
    Answer notice(const RecordedRequest& r) {
        Value fields = pharmacyFields(r.body);
        // The bill is looked up only after the notice has passed its checks and reports a payment
        // made; otherwise b stays null and the answer is "fail".
        Bill* b = walletNotices.refusal(fields).empty() && walletTradePaid(fields)
                      ? bill(fields["out_trade_no"].stringValue())
                      : nullptr;
        // A bill with no remainder is never paid by a notice; it belongs to updateOrderLedPay. The
        // wallet tells the amount in yuan, so 12.50 becomes 1250 before it is compared.
        bool ok = b && b->remainder > 0 && fen(fields["total_fee"]) == b->remainder;
        // takePayment returns nothing because the answer is "success" either way: a payment that
        // was given back has been dealt with too, and the service should stop repeating it.
        if (ok) takePayment(*b, "alipay", "支付宝", fields["trade_no"].stringValue());
        Answer answer = Answer::text(ok ? "success" : "fail");
        answer.cipher = Answer::Cipher::Never;
        return answer;
    }
    // WeChat Pay's notice: XML signed with WeChat Pay's own notice key (not
    // the API key the application signs its orders with), the amount in fen;
    // it reads return_code "SUCCESS" or "FAIL".
    Answer weChatNotice(const RecordedRequest& r) {
        Value fields = weChatXMLFields(r.body);
        // An absent signature is refused before the comparison, so an empty text can never count
        // as a match. The sign is computed anew over the received fields with the notice key.
        bool ok = fields.isDict() && !fields["sign"].stringValue().empty() &&
                  fields["sign"].stringValue() == weChatSign(fields, weChatNoticeKey()) &&
                  fields["result_code"].stringValue() == "SUCCESS";
        Bill* b = ok ? bill(fields["out_trade_no"].stringValue()) : nullptr;
        // WeChat Pay tells whole fen, so the texts are compared directly: a remainder of 12.50
        // yuan must arrive as exactly "1250".
        ok = b && b->remainder > 0 && fields["total_fee"].stringValue() == std::to_string(b->remainder);
        if (ok) takePayment(*b, "wechat", "微信支付", fields["transaction_id"].stringValue());
        Answer answer = Answer::text(
            weChatXML(Value::dict({{"return_code", ok ? "SUCCESS" : "FAIL"}, {"return_msg", ok ? "OK" : "FAIL"}})));
        // The service reads this XML itself, so it must not be encrypted as answers to the
        // application may be.
        answer.cipher = Answer::Cipher::Never;
        answer.contentType = "application/xml;charset=UTF-8";
        return answer;
    }
};

// Fills the department list at construction, so it does not depend on load. No lock is taken
// because no other thread can know the object yet.
ConsultDemo::ConsultDemo() : impl_(std::make_shared<Tracked<Impl>>()) {
    // The quick question's departments are the world's: its departments and
    // the sub-departments of the first (internal medicine).
    auto text = pf::readFile(doctorWorldDataFile());
    Value world = text ? pf::parseJSON(*text) : Value();
    Value& departments = impl_->edit().quickDepartments;
    // The world calls the department's name "desc", while the quick question's form reads
    // "dep_name".
    auto add = [&departments](const Value& d) {
        departments.addObject(Value::dict({{"id", d["id"]}, {"dep_name", d["desc"]}}));
    };
    for (const auto& d : world["departments"].arrayValue()) add(d);
    // The sub-departments are grouped by their parent's id, so the first department's id is the
    // key to its group.
    for (const auto& d : world["subDepartments"][world["departments"][0]["id"].stringValue()].arrayValue()) add(d);
}
ConsultDemo::~ConsultDemo() = default;

// Nothing is stored until the document has been checked, so a failed load leaves the state as it
// was. Wallets and orders are required; medicine orders and appointments may be missing.
bool ConsultDemo::load(const std::string& jsonFile, std::string* error) {
    Impl& d = impl_->edit();
    auto text = pf::readFile(jsonFile);
    std::string why;
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    // Done on the whole document before anything is copied out of it, so all the lists below take
    // their values from the same adjusted document.
    followToday(doc);
    if (!doc["wallets"].isDict() || !doc["orders"].isDict()) {
        // Three causes are told apart: no file, a parse error in the parser's words, or valid JSON
        // without the two required objects.
        if (error) *error = jsonFile + ": " + (!text ? "cannot be read" : why.empty() ? "no wallets or orders" : why);
        return false;
    }
    std::lock_guard lock(d.mutex);
    for (const auto& [user, w] : doc["wallets"].dictValue()) d.wallets[user] = w;
    for (const auto& [user, list] : doc["orders"].dictValue()) {
        // Orders are appended to what the user already has, while wallets, medicine orders and
        // appointments replace it. Loading a file twice would thus double the orders only.
        Value& mine = d.listOf(d.orders, user);
        for (const Value& o : list.arrayValue()) {
            Value order = o;
            order.setObject(Value(true), "seeded");
            // Has an effect only when useDoctors came first. In the other order useDoctors fills
            // the fields in, so the two calls can come either way round.
            d.addDoctor(order);
            mine.addObject(order);
        }
    }
    for (const auto& [user, list] : doc["medicineOrders"].dictValue()) d.medicine[user] = list;
    for (const auto& [user, list] : doc["appointments"].dictValue()) d.appointments[user] = list;
    return true;
}

// Keeps the address of the argument, which must therefore outlive this object's use of it. Orders
// loaded earlier are updated here, and later ones as they are made or loaded.
void ConsultDemo::useDoctors(const DoctorWorldDemo& doctors) {
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    d.doctors = &doctors;
    for (auto& [user, list] : d.orders)
        for (std::size_t i = 0; i < list.count(); ++i) d.addDoctor(list.mutableArray()[i]);
}

// Appends rows to the user's orders and fills in what they lack: a row costing 30 without a
// total_amount gets "0" while its status is "0" and 30 otherwise. The doctors' fields are not
// looked up here, so the rows should bring them unless useDoctors is called afterwards.
void ConsultDemo::addSeededOrders(const std::string& userId, const Value& rows) {
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    Value& mine = d.listOf(d.orders, userId);
    for (const Value& o : rows.arrayValue()) {
        Value order = o;
        order.setObject(Value(true), "seeded");
        // The detail's fields from the list's: what was paid, follow-ups left.
        if (order["total_amount"].isNilOrNull())
            order.setObject(order["status"].stringValue() == "0" ? Value("0") : order["service_cost"], "total_amount");
        if (order["leftTimes"].isNilOrNull() && !order["left_times"].isNilOrNull())
            order.setObject(order["left_times"], "leftTimes");
        mine.addObject(order);
    }
}

// Rows go to the end in the order given, behind requests already there, whereas saveAppRecord puts
// new ones at the front.
void ConsultDemo::addSeededAppointments(const std::string& userId, const Value& rows) {
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    Value& mine = d.listOf(d.appointments, userId);
    for (const Value& a : rows.arrayValue()) mine.addObject(a);
}

// Lists the users that have an entry in orders, in the order of their ids, even if their list is
// empty by now. Someone with only a wallet or appointments is not among them.
std::vector<std::string> ConsultDemo::users() const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    std::vector<std::string> out;
    for (const auto& [user, list] : d.orders) out.push_back(user);
    return out;
}

Value ConsultDemo::orders(const std::string& userId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    auto it = d.orders.find(userId);
    return it == d.orders.end() ? Value::array() : it->second;
}

// The discounts are not broken out; they can be read from modes and amounts, which stand in the
// order the client sent them. remainder is in fen.
Value ConsultDemo::bills() const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    Value out = Value::array();
    for (const auto& b : d.bills)
        out.addObject(Value::dict({{"userBillId", b.id},
                                   {"orderId", b.orderId},
                                   {"userId", b.userId},
                                   {"modes", b.modes},
                                   {"amounts", b.amounts},
                                   {"remainder", b.remainder},
                                   {"paid", b.paid}}));
    return out;
}

// Lets a pay service ask before it takes money. An empty text means the bill can be paid with
// exactly this many fen; otherwise the text is the message to show.
std::string ConsultDemo::payableBillRefusal(const std::string& billId, std::int64_t fen) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    const Impl::Bill* b = d.bill(billId);
    if (!b) return "订单不存在";
    // The bill itself may be unpaid while another bill has settled the order, so both are tested.
    if (b->paid || !d.awaitingPayment(b->orderId)) return kPaidAlready;
    if (b->remainder != fen) return "订单金额不符";
    return {};
}

// Replaces any earlier function for the service. takePayment calls it with the trade number and
// the amount in fen.
void ConsultDemo::refundThrough(const std::string& service, TradeRefund refund) {
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    d.refundThrough[service] = std::move(refund);
}

// Refunds of all users in the order they were made, with the amount in fen and the trade including
// its service prefix.
Value ConsultDemo::refunds() const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    Value out = Value::array();
    for (const auto& r : d.refunds)
        out.addObject(Value::dict({{"orderId", Value(r.orderId)},
                                   {"userId", Value(r.userId)},
                                   {"payWay", Value(r.payWay)},
                                   {"trade", Value(r.trade)},
                                   {"amount", Value(r.fen)},
                                   {"refundDate", Value(r.date)}}));
    return out;
}

// A null value, not an empty dictionary, tells that the user has no wallet.
Value ConsultDemo::wallet(const std::string& userId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    auto it = d.wallets.find(userId);
    return it == d.wallets.end() ? Value() : it->second;
}

// Puts the order at the front, because the medicine list is served in stored order and should
// begin with the newest.
void ConsultDemo::addMedicineOrder(const std::string& userId, const Value& order) {
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    Value& list = d.listOf(d.medicine, userId);
    list.mutableArray().insert(list.mutableArray().begin(), order);
}

Value ConsultDemo::medicineOrders(const std::string& userId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    auto it = d.medicine.find(userId);
    return it == d.medicine.end() ? Value::array() : it->second;
}

Value ConsultDemo::appointments(const std::string& userId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    auto it = d.appointments.find(userId);
    return it == d.appointments.end() ? Value::array() : it->second;
}

// Selects by the "quick" mark that quickOrder/save sets, not by type code, so a seeded order of
// type 6 without the mark is not included.
Value ConsultDemo::quickQuestions(const std::string& userId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    Value out = Value::array();
    auto it = d.orders.find(userId);
    if (it != d.orders.end())
        for (const Value& o : it->second.arrayValue())
            if (o["quick"].boolValue()) out.addObject(o);
    return out;
}

// Gives records without the bytes. An empty result can mean an unknown business id or one whose
// files were all deleted.
Value ConsultDemo::attachments(const std::string& businessId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    Value out = Value::array();
    for (const auto& a : d.attachments)
        if (a.businessId == businessId) out.addObject(Impl::record(a));
    return out;
}

void ConsultDemo::install(ProductServer& server) {
    // The routes keep only a weak pointer, so handlers left on the server do not keep the state
    // alive after this object is gone.
    std::weak_ptr<Tracked<Impl>> weak = impl_;
    // Passes each handler on with its effect. Handlers for Reads take a const Impl and the
    // changing ones a mutable Impl, so a reading route that tries to alter the state does not
    // compile.
    auto on = [&server, weak](const std::string& method, const std::string& path, RouteEffect effect, auto handler) {
        routeDemo(server, weak, method, path, effect, std::move(handler));
    };
    const std::string rest = "/vudadedUza/rest";

    on("POST", rest + "/attachment/upload", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        std::string businessId = queryItem(r.decryptedQuery, "businessId");
        const Part* upload = nullptr;
        // There is no break, so the last part named "upload" is the one kept.
        for (const auto& p : r.parts)
            if (p.name == "upload") upload = &p;
        if (!upload || upload->content.empty()) return demoRefused("没有上传的文件");
        // Without a business id the file could not be joined to an order later, as the id is the
        // only link between them.
        if (businessId.empty()) return demoRefused("缺少业务编号");
        Impl::Attachment a;
        // The first upload becomes "AT1". The download route recovers this id from the file name.
        a.id = pf::format("AT%@", std::to_string(d.nextAttachment++));
        // Only the ending of the address is decided here: anything but an .mp3 is given .png. The
        // type served later is the one the upload declared, kept in contentType.
        bool voice = upload->fileName.size() >= 4 && upload->fileName.substr(upload->fileName.size() - 4) == ".mp3";
        std::string host = r.header("Host");
        // A full address needs the request's Host; without one the record is kept with an empty
        // address.
        a.fileUrl =
            host.empty() ? "" : "http://" + host + "/peers/photos/attachments/" + a.id + (voice ? ".mp3" : ".png");
        a.businessId = businessId;
        a.contentType = upload->contentType.empty() ? "application/octet-stream" : upload->contentType;
        a.bytes = upload->content;
        d.attachments.push_back(a);
        Value record = Impl::record(a);
        record.setObject(Value(a.fileUrl), "uploadAttachmentUrl");
        return demoOk(Value::array({record}), "上传成功");
    });
    on("GET", "/peers/photos/attachments/{name}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string name = r.param("name");
        // "AT1.png" is cut at its first dot to "AT1". The ending is not compared, and a name
        // without a dot is taken whole, as find then gives npos.
        std::string id = name.substr(0, name.find('.'));
        const Impl::Attachment* a = d.attachment(id);
        Answer answer = a ? Answer::text(a->bytes) : Answer::text("not found", 404);
        answer.contentType = a ? a->contentType : "text/plain";
        answer.cipher = Answer::Cipher::Never;
        return answer;
    });
    on("POST", rest + "/attachment/deleteFile", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        std::string id = queryItem(r.decryptedQuery, "id");
        // Erasing invalidates the iterator, which is why the handler returns straight after it.
        for (auto it = d.attachments.begin(); it != d.attachments.end(); ++it)
            if (it->id == id) {
                d.attachments.erase(it);
                return demoOk(Value(), "删除成功");
            }
        return demoRefused("附件不存在");
    });
    on("POST", rest + "/order/saveOrder", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        // Refusals carry an empty "data": the phone form reads the message
        // only of an answer that has one.
        auto refused = [](const std::string& msg) {
            return Answer::json(Value::dict({{"success", "false"}, {"msg", msg}, {"data", Value::dict()}}));
        };
        // The decrypted text is used when there is one and the body as received otherwise; the
        // other handlers that read JSON do the same.
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        const Value& order = body["advOrder"];
        std::string user = order["userId"].stringValue();
        if (user.empty()) return refused("请先登录");
        if (order["doctorId"].isNilOrNull()) return refused("医生不存在");
        if (order["question"].stringValue().empty()) return refused("请描述您的问题");
        // A service is ordered only as its own kind: the free clinic is no
        // phone call, a phone call no video.
        std::string type = body["typeCode"].stringValue();
        // Without a doctor source the option is null and the order is still accepted, but with an
        // unknown price, so it is not free. With one, a service the doctor does not offer as this
        // type is refused.
        Value option = d.doctors ? d.doctors->serviceOption(order["doctorId"].stringValue(),
                                                            order["serviceId"].stringValue(), type)
                                 : Value();
        if (d.doctors && !option.isDict()) return refused("该医生未开通此项服务");
        // A service on sale costs its shareAmount, otherwise its service_cost. The price comes
        // from the doctor's data and not from the request.
        Value price = option["isSale"].stringValue() == "1" ? option["shareAmount"] : option["service_cost"];
        // Only a service this server prices at nothing is paid as it is made;
        // the status the request carries decides nothing.
        bool free = !price.isNilOrNull() && !price.stringValue().empty() && fen(price) == 0;
        bool call = type == "2" || type == "3";
        // Follow-up questions (pictures, free clinic) or minutes of the call,
        // as the service offers them.
        Value limit = option["service_limit_value"];
        // Both numbers come from one counter: the first order is "AO900001" with number
        // "NO700001". A free order starts at "1" and needs no bill, while another waits at "0"
        // until settle changes it.
        Value stored = Value::dict({{"id", pf::format("AO%@", std::to_string(900000 + d.nextOrder))},
                                    {"order_no", pf::format("NO%@", std::to_string(700000 + d.nextOrder))},
                                    {"status", free ? "1" : "0"},
                                    {"status_desc", free ? "已缴费" : "未缴费"},
                                    {"doctor_id", order["doctorId"]},
                                    {"service_id", order["serviceId"]},
                                    {"service_cost", price.isNilOrNull() ? Value() : Value(price.stringValue())},
                                    {"total_amount", "0"},
                                    {"limitValue", limit},
                                    {"limitUnit", call ? "分钟" : "次"},
                                    {"leftTimes", limit.integerValue()},
                                    {"type_code", type},
                                    {"question", order["question"]},
                                    {"telephone", order["telephone"]},
                                    {"telephone_time", order["telephoneTime"]},
                                    {"patient", body["patient"]},
                                    {"add_date", serverNowText("yyyy-MM-dd HH:mm:ss")},
                                    {"business_id", body["fileId"]}});
        // Raised only after both numbers were made from it; raising it in between would pull them
        // apart.
        ++d.nextOrder;
        // Must follow the building of stored, since it looks up the doctor through doctor_id and
        // writes the doctor's name into it.
        d.addDoctor(stored);
        d.listOf(d.orders, user).addObject(stored);
        return demoOk(Value::dict({{"id", stored["id"]}, {"order_no", stored["order_no"]}}), "下单成功");
    });

    // The consultation order lists, newest first, of the type codes asked.
    on("GET", rest + "/order/orderList/{user}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string user = r.param("user");  // none (not signed in): no orders
        // "1,2" keeps two types, and no codes keep all. The filter runs before the paging, so
        // totals counts only the matching orders.
        std::vector<std::string> types = commaList(queryItem(r.decryptedQuery, "typeCode"));
        Value found = Value::array();
        const Value& all = d.listOf(d.orders, user);
        // The index is tested and then lowered, so the loop ends after element 0 without the
        // unsigned index running below zero.
        for (std::size_t i = all.count(); i-- > 0;) {
            std::string type = all[i]["type_code"].stringValue();
            if (types.empty() || std::find(types.begin(), types.end(), type) != types.end()) found.addObject(all[i]);
        }
        return demoOk(
            pageAnswer(found, queryItem(r.decryptedQuery, "pageNo"), queryItem(r.decryptedQuery, "pageSize")));
    });
    on("GET", rest + "/orderPay/advOrderPay/{orderId}/{user}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           std::string owner;
           const Value* order = d.findOrder("id", r.param("orderId"), &owner);
           if (!order || owner != r.param("user")) return demoRefused("订单不存在");
           auto kept = d.wallets.find(owner);
           // A user without a wallet sees zero balances and no coupons, so the pay screen still
           // gets each field it reads.
           Value w = kept != d.wallets.end() && kept->second.isDict() ? kept->second : Value::dict();
           Value data = Value::dict({{"service_cost", (*order)["service_cost"]},
                                     {"order_no", (*order)["order_no"]},
                                     {"coin", w["coin"].isNilOrNull() ? Value("0") : w["coin"]},
                                     {"points", w["points"].isNilOrNull() ? Value(0) : w["points"]},
                                     {"maxPoints", w["maxPoints"].isNilOrNull() ? Value(0) : w["maxPoints"]},
                                     {"couponList", w["couponList"].isArray() ? w["couponList"] : Value::array()}});
           // Added last, so the order's fields win over a key of the same name.
           addOlderPayFields(data, d, *order, r);
           return demoOk(data);
       });
    on("GET", rest + "/order/orderDetail/{orderNo}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        const Value* order = d.findOrder("order_no", r.param("orderNo"));
        if (!order) return demoRefused("订单不存在");
        const Value& o = *order;
        // Only uploads are listed here, with their address alone; the seeded attachments are in
        // the pay record that addOlderPayFields builds.
        Value attachments = Value::array();
        for (const auto& a : d.attachments)
            if (a.businessId == o["business_id"].stringValue())
                attachments.addObject(Value::dict({{"attachmentURL", a.fileUrl}}));
        Value detail = Value::dict({{"orderNo", o["order_no"]},
                                    {"order_no", o["order_no"]},
                                    {"status", o["status"].integerValue()},
                                    {"typeCode", o["type_code"].integerValue()},
                                    {"total_amount", o["total_amount"]},
                                    {"name", patientName(o)},
                                    {"addDate", o["add_date"]},
                                    {"telephone", o["telephone"]},
                                    {"question", o["question"]},
                                    {"limitValue", o["limitValue"]},
                                    {"limitUnit", o["limitUnit"]},
                                    {"leftTimes", o["leftTimes"]},
                                    {"attachmentList", attachments}});
        // A second payment given back is listed with the order it paid.
        if (o["refunds"].isArray()) detail.setObject(o["refunds"], "refunds");
        return demoOk(detail);
    });
    // The payment split: the parts must add up to the order's cost and the
    // discounts must be the user's own.
    on("POST", rest + "/orderPay/addPayList/{orderId}/{user}/{modes}/{amounts}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           std::string owner, user = r.param("user");
           Value* order = d.findOrder("id", r.param("orderId"), &owner);
           if (!order || owner != user) return demoRefused("订单不存在");
           if ((*order)["status"].stringValue() != "0") return demoRefused(kPaidAlready);
           // The two lists run in parallel: modes "A,C" with amounts "20,10" mean 20 yuan through
           // a pay service and 10 yuan in coins. Different lengths are refused, since the parts
           // could not be paired.
           std::vector<std::string> modes = commaList(r.param("modes")), amounts = commaList(r.param("amounts"));
           if (modes.empty() || modes.size() != amounts.size()) return demoRefused("支付方式有误");
           // Filled step by step but stored only at the end, so a refused split leaves no bill
           // behind.
           Impl::Bill b;
           b.orderId = r.param("orderId");
           b.userId = user;
           b.modes = r.param("modes");
           b.amounts = r.param("amounts");
           std::int64_t sum = 0;
           const Value& w = d.wallets[user];
           for (std::size_t i = 0; i < modes.size(); ++i) {
               std::string amount = amounts[i];
               if (modes[i] == "D") {
                   // A coupon's amount is written as its id, "_" and the value: "K_5" uses 5 yuan
                   // of coupon K. The cut is at the first underscore, so ids cannot contain one.
                   auto cut = amount.find('_');
                   if (cut == std::string::npos) return demoRefused("优惠券有误");
                   b.couponId = amount.substr(0, cut);
                   amount = amount.substr(cut + 1);
                   bool mine = false;
                   // The coupon must be in the user's own wallet and be worth at least the amount
                   // claimed; it may be used for less.
                   for (const Value& c : w["couponList"].arrayValue())
                       if (c[0].stringValue() == b.couponId && fen(c[1]) >= fen(Value(amount))) mine = true;
                   if (!mine) return demoRefused("优惠券不可用");
               }
               std::int64_t part = fen(Value(amount));
               // Zero and negative parts are refused one by one, because a negative part could
               // otherwise make up for one that is too large and the sum would still fit.
               if (part <= 0) return demoRefused("金额有误");
               // A is the part left to a pay service, B points, C coins and D the coupon. A
               // coupon's value needs no field of its own, as it only counts in the sum.
               if (modes[i] == "A") b.remainder = part;
               else if (modes[i] == "B") b.points = part;
               else if (modes[i] == "C") b.coin = part;
               else if (modes[i] != "D") return demoRefused("支付方式有误");
               sum += part;
           }
           // Compared in whole fen, which avoids rounding: 2000 + 1000 must equal the 3000 of an
           // order of 30 yuan.
           if (sum != fen((*order)["service_cost"])) return demoRefused("支付金额与订单不符");
           if (b.coin > fen(w["coin"])) return demoRefused("Qel币余额不足");
           // maxPoints is a number of points and b.points an amount in fen, with one point worth
           // 10 fen: 50 points allow at most 500 fen, or 5 yuan. Nothing is deducted here; settle
           // does that when the bill is paid.
           if (b.points > w["maxPoints"].integerValue() * 10) return demoRefused("积分不足");
           b.id = d.newBillId();
           d.bills.push_back(b);
           return demoOk(Value::dict({{"userBillId", b.id}}));
       });
    on("POST", rest + "/orderPay/updateOrderLedPay/{bill}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           Impl::Bill* b = d.bill(r.param("bill"));
           if (!b) return demoRefused("账单不存在");
           // The client may complete only a bill that its discounts cover in full. While a
           // remainder is open, the pay service's notice has to settle it.
           if (b->remainder > 0) return demoRefused("账单尚未支付");
           // Fails when another bill has paid the order since this one was made.
           if (!d.settle(*b)) return demoRefused(kPaidAlready);
           return demoOk(Value(), "支付成功");
       });
    on("POST", rest + "/orderPay/returnAdvOrder/{user}/{unified}/{orderNo}/{feeType}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           std::string owner;
           Value* order = d.findOrder("order_no", r.param("orderNo"), &owner);
           if (!order || owner != r.param("user")) return demoRefused("订单不存在");
           order->setObject(Value("13"), "status");
           order->setObject(Value("退费中"), "status_desc");
           return demoOk(Value(), "申请已提交");
       });
    on("POST", rest + "/order/cancelOrder/{user}/{orderNo}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           std::string owner;
           Value* order = d.findOrder("order_no", r.param("orderNo"), &owner);
           if (!order || owner != r.param("user")) return demoRefused("订单不存在");
           order->setObject(Value("已取消"), "status_desc");
           return demoOk(Value(), "取消成功");
       });
    // Shared by the two delete routes, for consultation orders and quick questions, which live in
    // the same lists. Each user's list is rebuilt without the id, and a smaller count tells that
    // the order was there. Its bills remain but cannot settle any more, so a payment arriving late
    // is given back by takePayment.
    auto removeOrder = [](Impl& d, const std::string& id) {
        for (auto& [user, list] : d.orders) {
            Value kept = Value::array();
            for (const Value& o : list.arrayValue())
                if (o["id"].stringValue() != id) kept.addObject(o);
            if (kept.count() != list.count()) {
                list = kept;
                return demoOk(Value(), "删除成功");
            }
        }
        return demoRefused("订单不存在");
    };
    on("GET", rest + "/order/deleteAdvOrder/{id}/{unified}", RouteEffect::Changes,
       [removeOrder](Impl& d, const RecordedRequest& r) { return removeOrder(d, r.param("id")); });
    on("POST", rest + "/quickOrder/deleteOrder/{id}", RouteEffect::Changes,
       [removeOrder](Impl& d, const RecordedRequest& r) { return removeOrder(d, r.param("id")); });

    // The usage rules of Qel币, points and coupons.
    on("GET", "/js/zorv/appstaticjsp/userhelpInfo.jsp", RouteEffect::Reads, [](const Impl&, const RecordedRequest&) {
        // The rates told here, 1 yuan for a coin and for ten points, are the ones addPayList and
        // settle reckon with, so they have to be changed together.
        Answer answer = Answer::text(
            "<html><head><meta charset=\"utf-8\"><title>使用规则</title></head><body>"
            "<h3>使用规则</h3><p>1、Qel币可抵扣咨询费用，1 Qel币抵 1 元。</p>"
            "<p>2、积分每 10 个抵 1 元，每笔订单可使用的积分以订单显示为准。</p>"
            "<p>3、每笔订单可使用一张优惠券，过期的优惠券不可使用。</p>"
            "<p>4、积分与优惠券不可同时使用，可与Qel币同时使用。</p></body></html>");
        answer.contentType = "text/html; charset=utf-8";
        answer.cipher = Answer::Cipher::Never;
        return answer;
    });

    // The helper is a template because Impl is a private type that is defined only after it. Impl
    // must be named here, while the type of on is deduced.
    installOlderOrderRoutes<Impl>(on, rest);

    // The payment services' notices.
    on("POST", "/duveded/pay/notify_mob_url.jsp", RouteEffect::ChangesFromOutside,
       [](Impl& d, const RecordedRequest& r) { return d.notice(r); });
    on("POST", "/tenpay/payNotifyUrl.jsp", RouteEffect::ChangesFromOutside,
       [](Impl& d, const RecordedRequest& r) { return d.weChatNotice(r); });

    // Medicine orders and their actions.
    on("GET", rest + "/medicineOrder/orderList/{user}/{page}/{size}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           // No user (not signed in): no orders.
           Value rows = d.listOf(d.medicine, r.param("user"));
           // Lean rows keep only the fields named here, both of the order and of its orderDetail;
           // the paging afterwards counts the same rows.
           if (leanRows()) {
               rows = onlyFields(rows, {"id", "orderNo", "status", "statusDesc", "disabled", "createTime",
                                        "shareAmount", "orderDetail"});
               for (Value& row : rows.mutableArray())
                   row.setObject(
                       onlyFields(row["orderDetail"], {"imgUrl", "goodsName", "standard", "price", "buyAmount"}),
                       "orderDetail");
           }
           return demoOk(pageAnswer(rows, r.param("page"), r.param("size")));
       });
    // Builds a handler that finds the user's order by the query's orderId and lets change act on
    // it. change gets the list and the index instead of the order, so that deleting can replace
    // the whole list. It returns false, having altered nothing, when the order's status does not
    // allow the action.
    auto medicineAction = [](const char* done, std::function<bool(Value & list, std::size_t i)> change) {
        return [done, change](Impl& d, const RecordedRequest& r) {
            Value& list = d.listOf(d.medicine, r.param("user"));
            std::string id = queryItem(r.decryptedQuery, "orderId");
            for (std::size_t i = 0; i < list.count(); ++i)
                if (list[i]["id"].stringValue() == id) {
                    // The handler returns right after the change, so a list that was replaced is
                    // not walked any further.
                    if (!change(list, i)) return demoRefused("订单状态不允许");
                    return demoOk(Value(), done);
                }
            return demoRefused("订单不存在");
        };
    };
    on("GET", rest + "/medicineOrder/orderCancel/{user}", RouteEffect::Changes,
       medicineAction("订单已取消", [](Value& l, std::size_t i) {
           if (l[i]["status"].stringValue() != "0") return false;
           l.mutableArray()[i].setObject(Value(1), "disabled");
           l.mutableArray()[i].setObject(Value("已取消"), "statusDesc");
           return true;
       }));
    on("GET", rest + "/medicineOrder/orderComfirm/{user}", RouteEffect::Changes,
       medicineAction("确认收货成功", [](Value& l, std::size_t i) {
           // Confirming moves "1" to "3", so a second confirmation of the same order is refused.
           if (l[i]["status"].stringValue() != "1") return false;
           l.mutableArray()[i].setObject(Value("3"), "status");
           l.mutableArray()[i].setObject(Value("已完成"), "statusDesc");
           return true;
       }));
    on("GET", rest + "/medicineOrder/orderDelete/{user}", RouteEffect::Changes,
       medicineAction("删除成功", [](Value& l, std::size_t i) {
           // Deleting has no condition on the status. The other orders keep their sequence.
           Value kept = Value::array();
           for (std::size_t k = 0; k < l.count(); ++k)
               if (k != i) kept.addObject(l[k]);
           l = kept;
           return true;
       }));
    // An appointment request to a doctor for one of the clinic times.
    on("POST", rest + "/app/saveAppRecord/{sid}", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        std::string user = body["userId"].stringValue();
        if (user.empty()) return demoRefused("请先登录");
        if (r.param("sid").empty() || body["patientId"].stringValue().empty()) return demoRefused("预约信息不完整");
        // Without a doctor source, or for a doctor it does not know, the request is still taken,
        // with an empty name and department.
        Value doctor = d.doctors ? d.doctors->doctorRow(body["doctorId"].stringValue()) : Value();
        Value& list = d.listOf(d.appointments, user);
        // The number is 100 plus the length of the user's list before the insertion, so the first
        // request of a user gets "A7100" and the next "A7101".
        Value request = Value::dict({{"id", pf::format("A7%@", std::to_string(100 + list.count()))},
                                     {"doctor_id", body["doctorId"]},
                                     {"name", doctor["name"].isNilOrNull() ? Value("") : doctor["name"]},
                                     {"department", doctor["desc_sub"].isNilOrNull() ? Value("") : doctor["desc_sub"]},
                                     {"status_desc", "待审核"},
                                     {"disease_desc", body["diseaseDesc"]},
                                     {"date", pf::format("%@ %@", body["visitDate"], body["visitTime"])},
                                     {"dateStr", pf::format("%@ %@", body["visitDate"], body["visitTime"])},
                                     {"sid", r.param("sid")},
                                     {"patient_id", body["patientId"]},
                                     {"file_uuid", body["fileUuid"]},
                                     {"status", "0"},
                                     {"adate", serverNowText("yyyy-MM-dd HH:mm:ss")},
                                     {"visit_date", body["visitDate"]},
                                     {"visit_time", body["visitTime"]}});
        // At the front, so that the first page of myApp begins with the newest request.
        list.mutableArray().insert(list.mutableArray().begin(), request);
        return demoOk(Value(), "预约成功");
    });
    // Appointment requests, five a page.
    on("GET", rest + "/app/myApp/{user}/{size}/{page}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           const Value& all = d.listOf(d.appointments, r.param("user"));
           // This path names the size before the page, the other way round from the medicine list,
           // so the parameters are taken by name.
           Value answer = pageAnswer(all, r.param("page"), r.param("size"));
           // The list's pageSize is its number of pages.
           std::int64_t size = answer["pageSize"].integerValue();
           // Division rounded up: 11 requests at 5 a page give (11 + 4) / 5 = 3 pages. The size is
           // at least 1, as pageAnswer has raised it.
           answer.setObject(Value((static_cast<std::int64_t>(all.count()) + size - 1) / size), "pageSize");
           answer.removeObjectForKey("totals");
           return demoOk(answer);
       });
    // One appointment request as its record screen reads it, and its
    // cancellation (status "6"); the address names no user, so the id is
    // looked up among everyone's requests.
    on("GET", rest + "/app/findRecord/{id}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        const Value* found = d.appointmentById(r.param("id"));
        if (!found) return demoRefused("预约不存在");
        const Value& a = *found;
        // The screen gets a text in each of these fields; null, missing and non-text values become
        // "". Requests made by saveAppRecord have no patient_name, for example, so their "name" is
        // empty, and the doctor's name goes out as "dname".
        auto text = [](const Value& v) { return v.isString() ? v : Value(""); };
        return demoOk(Value::dict({{"id", a["id"]},
                                   {"status", text(a["status"])},
                                   {"status_desc", text(a["status_desc"])},
                                   {"adate", text(a["adate"])},
                                   {"dname", text(a["name"])},
                                   {"name", text(a["patient_name"])},
                                   {"visit_date", text(a["visit_date"])},
                                   {"xingqi", Value(weekdayOf(a["visit_date"].stringValue()))},
                                   {"visit_time", text(a["visit_time"])},
                                   {"disease_desc", text(a["disease_desc"])},
                                   {"fileList", a["fileList"].isArray() ? a["fileList"] : Value::array()}}));
    });
    on("POST", rest + "/app/updateRecord", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        Value* found = d.appointmentById(body["id"].stringValue());
        if (!found) return demoRefused("预约不存在");
        // "6" is the only status a client may set; the others are not its to choose.
        if (body["status"].stringValue() != "6") return demoRefused("状态不允许");
        // Keeps a repeated cancellation from being answered as a new success.
        if ((*found)["status"].stringValue() == "6") return demoRefused("订单已取消,不能重复操作");
        found->setObject(Value("6"), "status");
        found->setObject(Value("已取消"), "status_desc");
        return demoOk(Value(), "取消成功");
    });
    on("GET", rest + "/quickOrder/getQvkDept", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest&) { return demoOk(d.quickDepartments); });
    on("POST", rest + "/quickOrder/save", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        std::string user = body["userId"].stringValue();
        if (user.empty()) return demoRefused("请先登录");
        if (body["patientId"].stringValue().empty()) return demoRefused("请添加就诊人");
        // A quick question is an order of type 6 like the others; no doctor
        // has taken it yet, and it costs nothing.
        long n = d.nextQuestion++;
        // Kept among the user's orders, so orderList, orderDetail and the delete routes find it as
        // well. The "quick" mark is what quickQuestions selects by, and no doctor_id is set.
        Value stored = Value::dict({{"id", pf::format("QO%@", std::to_string(500000 + n))},
                                    {"order_no", pf::format("K%@", std::to_string(800000 + n))},
                                    {"type_code", "6"},
                                    {"status", "0"},
                                    {"status_desc", "待回复"},
                                    {"service_cost", "0"},
                                    {"total_amount", "0"},
                                    {"leftTimes", 3},
                                    {"patient_id", body["patientId"]},
                                    {"question", body["question"]},
                                    {"add_date", serverNowText("yyyy-MM-dd HH:mm:ss")},
                                    {"business_id", body["fileUuid"]},
                                    {"dept", body["dept"]},
                                    {"quick", true}});
        d.listOf(d.orders, user).addObject(stored);
        return demoOk(Value::dict({{"id", stored["id"]}}), "保存成功");
    });
}

namespace {
// Where a user's medicine order is in the lists by user (any user's when
// userId is ""), by its id or, when orderId is "", by its number.
std::optional<std::pair<std::string, std::size_t>> medicineOrderAt(const std::map<std::string, Value>& lists,
                                                                   const std::string& userId,
                                                                   const std::string& orderId,
                                                                   const std::string& orderNo) {
    // Gives the user and the index instead of a pointer, so that the reading and the changing
    // caller can each reach the order through their own const or mutable map.
    for (const auto& [user, list] : lists) {
        if (!userId.empty() && user != userId) continue;
        for (std::size_t i = 0; i < list.count(); ++i) {
            // An order id, when given, decides alone and the number is ignored. With both empty
            // nothing is found, so an order without a number is not hit by an empty search.
            bool found = orderId.empty() ? !orderNo.empty() && list[i]["orderNo"].stringValue() == orderNo
                                         : list[i]["id"].stringValue() == orderId;
            if (found) return std::make_pair(user, i);
        }
    }
    return std::nullopt;
}
}  // namespace

// Gives a null value when no order matches; an empty userId searches everyone's orders.
Value ConsultDemo::medicineOrder(const std::string& userId, const std::string& orderId,
                                 const std::string& orderNo) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    auto at = medicineOrderAt(d.medicine, userId, orderId, orderNo);
    return at ? d.medicine.at(at->first)[at->second] : Value();
}

// Lets the caller edit the stored order in place and returns false, without calling change, when
// there is none. change runs while the mutex is held, and std::mutex cannot be locked twice by one
// thread, so it must not call this object's other public methods.
bool ConsultDemo::changeMedicineOrder(const std::string& userId, const std::string& orderId, const std::string& orderNo,
                                      const std::function<void(Value& order)>& change) {
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    auto at = medicineOrderAt(d.medicine, userId, orderId, orderNo);
    if (!at) return false;
    change(d.medicine[at->first].mutableArray()[at->second]);
    return true;
}

std::string consultDemoDataFile() { return pf::joinPath(demoDataDirectory(), "consult/demo.json"); }

}  // namespace peers
