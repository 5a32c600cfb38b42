// The consultations of the product server's demo: attachment uploads kept
// per business id and served back at the address the upload answered
// (under "/peers/photos/attachments/"), their deletion, and each user's
// orders: the consultation orders (seeded, and those of the order request,
// which start "未缴费", or paid when the form marks them free), their pay
// records (Qel币, points, coupons), the payment splits (bills), the
// confirmation of a bill the discounts settle, the payment notice pages
// that mark a bill and its order paid, refunds, cancels and deletes; the
// medicine orders with their actions and the appointment requests (listed,
// and made by the appointment form); the quick question's departments (the
// world's) and its quick questions, kept as orders of type 6 with the
// others. Handlers run on the server's threads; the data is guarded.
// Amounts are checked in whole fen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

class DoctorWorldDemo;
class ProductServer;

class ConsultDemo {
public:
    ConsultDemo();
    ~ConsultDemo();

    // Seeds wallets, orders, medicine orders and appointment requests from
    // the data file (peers/data/consult/demo.json); false (and why) when it
    // is not like that. Without it every user starts with nothing.
    bool load(const std::string& jsonFile, std::string* error = nullptr);
    // Where new orders find their doctor's name and the option's price; the
    // doctors must outlive this demo's routes.
    void useDoctors(const DoctorWorldDemo& doctors);
    // Registers the routes (replacing routes of the same patterns). The demo
    // must outlive the server's use of them.
    void install(ProductServer& server);

    // Orders seeded by another demo of the same world (the consultation
    // records'), added after the user's orders: paid, listed and rated like
    // every other. Each keeps its fields and gets "seeded" true.
    void addSeededOrders(const std::string& userId, const pf::Value& rows);
    // Appointment requests seeded by the consultation records' demo, after
    // the user's own: listed, read and cancelled like those the form sends.
    void addSeededAppointments(const std::string& userId, const pf::Value& rows);
    // A user's consultation orders, oldest first; the seeded ones carry
    // "seeded" true.
    pf::Value orders(const std::string& userId) const;
    // The users who have consultation orders.
    std::vector<std::string> users() const;
    // The recorded bills: {userBillId, orderId, userId, modes, amounts,
    // remainder (fen), paid}, in order.
    pf::Value bills() const;
    // Why the bill cannot be paid with this amount by a pay service ("" when
    // it can: it exists, is unpaid and leaves exactly this remainder).
    std::string payableBillRefusal(const std::string& billId, std::int64_t fen) const;
    // A pay service's payment of a bill that settles nothing (its order was
    // paid by another trade meanwhile, or the bill by another pay service)
    // is refunded whole: the notice is acknowledged, so the service stops
    // sending it, and the order keeps the refund ("refunds", which its lists
    // and detail carry: amount, payWay, refundDate). The refund goes
    // back through the pay service named ("alipay" with the wallet's
    // trade_no, "wechat" with WeChat Pay's transaction_id), the amount in
    // fen; without one it is the merchant's record alone. The refund runs
    // under the demo's lock and must not call back.
    using TradeRefund = std::function<void(const std::string& trade, std::int64_t fen)>;
    void refundThrough(const std::string& service, TradeRefund refund);
    // The refunds of second payments: {orderId, userId, payWay, trade,
    // amount (fen), refundDate}, in order.
    pf::Value refunds() const;
    // A user's wallet: coin, points, maxPoints, couponList.
    pf::Value wallet(const std::string& userId) const;
    // A medicine order made in the shop, put first in the user's medicine
    // orders (the orders tab lists it with the seeded ones).
    void addMedicineOrder(const std::string& userId, const pf::Value& order);
    // A user's medicine orders, as the orders tab lists them.
    pf::Value medicineOrders(const std::string& userId) const;
    // A user's appointment requests, newest first.
    pf::Value appointments(const std::string& userId) const;
    // A user's quick questions (the orders the quick question form made),
    // newest last.
    pf::Value quickQuestions(const std::string& userId) const;
    // A user's medicine order (any user's when userId is ""), found by its
    // id or, when orderId is "", by its number; nil when there is none.
    pf::Value medicineOrder(const std::string& userId, const std::string& orderId, const std::string& orderNo) const;
    // Runs the change on that order; false when there is none. It runs
    // under the demo's lock and must not call back.
    bool changeMedicineOrder(const std::string& userId, const std::string& orderId, const std::string& orderNo,
                             const std::function<void(pf::Value& order)>& change);
    // The attachment records {id, fileUrl, businessId} stored under a
    // business id, in upload order.
    pf::Value attachments(const std::string& businessId) const;

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

// The demo's data file: consult/demo.json in the demo data folder.
std::string consultDemoDataFile();

}  // namespace peers
