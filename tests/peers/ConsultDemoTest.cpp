// The demo's consultation orders and their payment: a split must add up to
// the order's cost and use the user's own discounts; the pay service's
// notice marks the bill and the order paid, once and for the bill's amount,
// and a payment of an order paid already goes back.
#include "peers/ConsultDemo.h"
#include "peers/DemoSupport.h"
#include "peers/DoctorWorldDemo.h"
#include "peers/PayNotices.h"
#include "tests/peers/DemoServerTest.h"

namespace {

using pf::Value;

class ConsultDemoTest : public qvtest::DemoServerTest<peers::ConsultDemo> {
protected:
    ConsultDemoTest() : DemoServerTest(peers::consultDemoDataFile()) {}
    std::string notice(const std::string& bill, const std::string& fee) {
        auto res = client->Post(
            "/duveded/pay/notify_mob_url.jsp",
            peers::walletNoticeForm(Value::dict(
                {{"out_trade_no", Value(bill)}, {"total_fee", Value(fee)}, {"trade_status", "TRADE_SUCCESS"}})),
            "application/x-www-form-urlencoded");
        return res ? res->body : "";
    }
};

TEST_F(ConsultDemoTest, ASplitMustAddUpToTheCostWithTheUsersOwnDiscounts) {
    // AO800002 costs 50.00; user 10001 holds Qel币 12 and coupons Y1 (10), Y2 (20).
    struct Case {
        const char* tail;
        bool accepted;
    } cases[] = {
        {"orderPay/addPayList/AO800002/10001/,A,C,D/,28.00,12.00,Y1_10.00", true},
        {"orderPay/addPayList/AO800002/10001/,A/,49.99", false},
        {"orderPay/addPayList/AO800002/10001/,A,C/,37.00,13.00", false},
        {"orderPay/addPayList/AO800002/10001/,A,D/,20.00,Y9_30.00", false},
        {"orderPay/addPayList/AO800002/10002/,A/,50.00", false},
    };
    for (const auto& c : cases) {
        Value answer = rest("POST", c.tail);
        EXPECT_EQ(answer["success"] == "true", c.accepted) << c.tail;
    }
    ASSERT_EQ(demo.bills().count(), 1u);
    EXPECT_EQ(demo.bills()[0]["remainder"].integerValue(), 2800);
}

TEST_F(ConsultDemoTest, TheNoticeMarksTheBillAndItsOrderPaid) {
    Value split = rest("POST", "orderPay/addPayList/AO800002/10001/,A,C/,38.00,12.00");
    std::string bill = split["data"]["userBillId"].stringValue();
    ASSERT_FALSE(bill.empty());
    // A bill with money left is not confirmed without the pay service.
    EXPECT_EQ(rest("POST", "orderPay/updateOrderLedPay/" + bill)["success"], "false");
    EXPECT_EQ(notice(bill, "1.00"), "fail");
    EXPECT_EQ(notice("UB0", "38.00"), "fail");
    EXPECT_EQ(demo.orders("10001")[1]["status"], "0");

    EXPECT_EQ(notice(bill, "38.00"), "success");
    EXPECT_EQ(notice(bill, "38.00"), "success");  // the wallet's notice again changes nothing more
    EXPECT_EQ(demo.orders("10001")[1]["status"], "1");
    EXPECT_EQ(demo.wallet("10001")["coin"], "0.00");
    Value list = rest("GET", "order/orderList/10001?pageNo=1&pageSize=300&typeCode=2");
    ASSERT_EQ(list["data"]["pageData"].count(), 1u);
    EXPECT_EQ(list["data"]["pageData"][0]["status_desc"], "已缴费");
}

TEST_F(ConsultDemoTest, AnOrderIsSettledOnceAndASecondBillOrSettlementTakesNothing) {
    // AO800007 costs 20.00: Qel币 10 and the 10 coupon Y1 pay it whole. Two
    // splits made before either is settled (a double tap) are both bills.
    const std::string whole = "orderPay/addPayList/AO800007/10001/,C,D/,10.00,Y1_10.00";
    std::string first = rest("POST", whole)["data"]["userBillId"].stringValue();
    std::string second = rest("POST", whole)["data"]["userBillId"].stringValue();
    std::string withRemainder =
        rest("POST", "orderPay/addPayList/AO800007/10001/,A,C/,10.00,10.00")["data"]["userBillId"].stringValue();
    ASSERT_FALSE(first.empty() || second.empty() || withRemainder.empty());

    EXPECT_EQ(rest("POST", "orderPay/updateOrderLedPay/" + first)["success"], "true");
    auto holds = [&] {
        Value w = demo.wallet("10001");
        return pf::toJSONString(Value::array({w["coin"], Value(static_cast<std::int64_t>(w["couponList"].count()))}));
    };
    EXPECT_EQ(holds(), R"(["2.00",2])");

    // The order is paid: the other bills settle nothing and take nothing;
    // a pay service's payment of one goes back, and its notice is taken.
    Value again = rest("POST", "orderPay/updateOrderLedPay/" + second);
    EXPECT_EQ(again["success"], "false");
    EXPECT_EQ(again["msg"], "该订单已支付");
    EXPECT_EQ(notice(withRemainder, "10.00"), "success");
    ASSERT_EQ(demo.refunds().count(), 1u);
    EXPECT_EQ(demo.refunds()[0]["amount"].integerValue(), 1000);
    EXPECT_EQ(demo.payableBillRefusal(withRemainder, 1000), "该订单已支付");
    EXPECT_EQ(rest("POST", whole)["success"], "false") << "no new bill for a paid order";
    EXPECT_EQ(holds(), R"(["2.00",2])");
    EXPECT_EQ(rest("GET", "orderPay/advOrderPay/AO800007/10001")["data"]["coin"], "2.00");
    std::size_t paid = 0;
    Value bills = demo.bills();
    for (const Value& b : bills.arrayValue()) paid += b["paid"].boolValue();
    EXPECT_EQ(paid, 1u);
}

}  // namespace

namespace {

TEST_F(ConsultDemoTest, TheUsageRulesPageIsServed) {
    auto res = client->Get("/js/zorv/appstaticjsp/userhelpInfo.jsp");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("使用规则"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ConsultDemoTest, AnAppointmentRequestIsReadAndCancelledOnce) {
    Value saved = rest("POST", "app/saveAppRecord/S88",
                       R"({"userId":"10001","patientId":"P1","doctorId":"D002","visitDate":"2016-06-13",)"
                       R"("visitTime":"上午","diseaseDesc":"头痛三天"})");
    ASSERT_EQ(saved["success"], "true");
    std::string id = demo.appointments("10001")[0]["id"].stringValue();
    Value record = rest("GET", "app/findRecord/" + id)["data"];
    EXPECT_EQ(record["status_desc"], "待审核");
    EXPECT_EQ(record["visit_date"], "2016-06-13");
    EXPECT_EQ(record["xingqi"], "星期一");
    EXPECT_EQ(record["visit_time"], "上午");
    EXPECT_EQ(record["disease_desc"], "头痛三天");
    EXPECT_TRUE(record["fileList"].isArray());
    // A request seeded by the records' demo: its status "1" and the patient's name.
    demo.addSeededAppointments(
        "10001", Value::array({Value::dict(
                     {{"id", "A7001"}, {"name", "李明华"}, {"status", "1"}, {"patient_name", "王小明"}})}));
    Value seeded = rest("GET", "app/findRecord/A7001")["data"];
    EXPECT_EQ(seeded["status"], "1");
    EXPECT_EQ(seeded["dname"], "李明华");
    EXPECT_EQ(seeded["name"], "王小明");

    std::string cancel = R"({ "id":")" + id + R"(", "status":"6"})";
    EXPECT_EQ(rest("POST", "app/updateRecord", cancel)["success"], "true");
    EXPECT_EQ(rest("GET", "app/findRecord/" + id)["data"]["status_desc"], "已取消");
    EXPECT_EQ(rest("POST", "app/updateRecord", cancel)["success"], "false");
    EXPECT_EQ(rest("GET", "app/findRecord/A7999")["success"], "false");
}

}  // namespace

namespace {

// The server prices the service itself: the request's "status" makes no
// order paid, and a service is ordered only as its own kind. The order is
// booked today with the follow-ups or minutes the service offers.
TEST_F(ConsultDemoTest, AServiceIsOrderedAsItsOwnKindAtTheServersPrice) {
    peers::DoctorWorldDemo doctors;
    ASSERT_TRUE(doctors.load(peers::doctorWorldDataFile()));
    demo.useDoctors(doctors);
    struct Case {
        const char *service, *typeCode, *sentStatus, *stored, *limit;  // stored nullptr: refused
    } cases[] = {
        {"SD00120", "2", "1", "0", "10"},  // ¥50 phone consultation sent as free
        {"SD00120", "2", "0", "0", "10"},
        {"Y001", "5", "1", "1", "1"},  // the free clinic
        {"SD0011", "1", "0", "0", "3"},
        {"Y001", "2", "1", nullptr, nullptr},  // the free clinic as a phone call
        {"Y001", "3", "1", nullptr, nullptr},  // or a video
        {"SD00120", "3", "0", nullptr, nullptr},
        {"SD0011", "5", "0", nullptr, nullptr},
        {"SD99999", "2", "1", nullptr, nullptr},  // a service the server does not know
    };
    const std::string today = peers::serverNowText("yyyy-MM-dd");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.service) + " as " + c.typeCode);
        std::size_t before = demo.orders("10009").count();
        std::string body = std::string(R"({"advOrder":{"userId":"10009","doctorId":"D001","serviceId":")") + c.service +
                           R"(","status":")" + c.sentStatus + R"(","question":"心慌"},"typeCode":")" + c.typeCode +
                           R"(","patient":{"name":"王小明"}})";
        Value answer = rest("POST", "order/saveOrder", body);
        if (!c.stored) {
            EXPECT_EQ(answer["success"], "false");
            EXPECT_FALSE(answer["msg"].stringValue().empty());
            EXPECT_TRUE(answer["data"].isDict()) << "the phone form shows the message of an answer with data";
            EXPECT_EQ(demo.orders("10009").count(), before) << "nothing stored";
            continue;
        }
        ASSERT_EQ(answer["success"], "true");
        Value stored = demo.orders("10009")[demo.orders("10009").count() - 1];
        EXPECT_EQ(stored["status"], c.stored) << "sent " << c.sentStatus;
        EXPECT_EQ(stored["status_desc"], std::string(c.stored) == "1" ? "已缴费" : "未缴费");
        EXPECT_EQ(stored["type_code"], c.typeCode);
        EXPECT_EQ(stored["leftTimes"].stringValue(), c.limit);
        EXPECT_EQ(stored["add_date"].stringValue().substr(0, 10), today);
    }
}

}  // namespace

namespace {

// A client not signed in sends its lists with an empty user: no orders, and
// a user's own lists stay theirs.
TEST_F(ConsultDemoTest, ListsWithoutAUserAreEmpty) {
    for (const char* tail : {"order/orderList/?pageNo=1&pageSize=300&typeCode=1,2,3,5",
                             "medicineOrder/orderList//1/200?status=", "app/myApp//5/1"}) {
        Value answer = rest("GET", tail);
        EXPECT_EQ(answer["success"], "true") << tail;
        EXPECT_EQ(answer["data"]["pageData"], Value::array()) << tail;
    }
    EXPECT_GT(rest("GET", "order/orderList/10001?pageNo=1&pageSize=300&typeCode=")["data"]["pageData"].count(), 0u);
}

}  // namespace
