// The consultation order screen against the demo's orders: rows and bottom
// bar by type and status, the Qel币 toggle and the chooser, the payment
// split, the zero-remainder confirmation, the pay sheet and Alipay, refund.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <tuple>

#include "orders/QVKAdviceOrderViewController.h"
#include "orders/QVKFavourableViewController.h"
#include "peers/PayNotices.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/ui/ViewFinders.h"
#include "tests/orders/OrdersTest.h"
#include "tests/support/ShellSupport.h"

namespace {

using pf::Value;
using qv::QVKAdviceOrderViewController;
using qvtest::kRest;

class OrderScreenTest : public qvtest::OrdersTest {
protected:
    // Opens the order as the orders tab does and waits for both loads.
    std::shared_ptr<QVKAdviceOrderViewController> open(const std::string& orderId, const std::string& type,
                                                       const std::string& status, bool contailCost = false) {
        auto screen = std::make_shared<QVKAdviceOrderViewController>();
        screen->setValueForKey(Value(orderId), "orderId");
        screen->setValueForKey(Value("李明华"), "doctorName");
        screen->setValueForKey(Value(type), "adviceType");
        screen->setValueForKey(Value(status), "payStatus");
        if (contailCost) screen->setValueForKey(Value(true), "isContailCost");
        std::size_t details = requestsTo(kRest + "order/orderDetail/").size();
        push(screen);
        awaitRequests(kRest + "order/orderDetail/", details + 1);
        return screen;
    }
    std::string barText(const std::shared_ptr<QVKAdviceOrderViewController>& s, std::int64_t tag) {
        auto v = s->bottomView()->viewWithTag(tag);
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) return l->text();
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v))
            return b->titleForState(pf::UIControlStateNormal).value_or("");
        return {};
    }
    void tapPay(const std::shared_ptr<QVKAdviceOrderViewController>& s) {
        ASSERT_TRUE(pf::UIEvents::tap(s->bottomView()->viewWithTag(30003)));
    }
    // The texts a person reads on a row of the order's first section.
    static std::vector<std::string> rowTexts(const std::shared_ptr<QVKAdviceOrderViewController>& s, std::int64_t row) {
        std::vector<std::string> out;
        auto cell = s->tableView()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0));
        std::function<void(const pf::UIView&)> walk = [&](const pf::UIView& v) {
            if (auto t = v.visibleText(); !t.empty()) out.push_back(t);
            for (const auto& sub : v.subviews()) walk(*sub);
        };
        if (cell) walk(*cell);
        return out;
    }
    // Asks for the refund of a paid order, its answer lost or not.
    void refundsOnce(bool lost);
    // The chooser's list of coupons, on its second segment.
    static std::shared_ptr<pf::UITableView> couponTable() { return pf::visibleViewOfClass<pf::UITableView>(); }
};

TEST_F(OrderScreenTest, RowsAndBottomBarFollowTypeAndStatus) {
    struct Case {
        const char* orderId;
        const char* type;
        const char* status;
        std::size_t rows;
        std::int64_t sections;
        const char* title;
        const char* amount;
        const char* button;
    } cases[] = {
        {"AO800002", "2", "0", 7, 2, "应付总额", "￥50.00", "去结算"},
        {"AO800001", "1", "1", 6, 1, "已付金额", "￥30.00", "申请退费"},
        {"AO800004", "5", "1", 6, 1, "已付金额", "￥0.00", "义诊"},
        {"AO800003", "3", "7", 8, 1, "已付金额", "￥60.00", "去评价"},
        {"AO800006", "1", "13", 6, 1, "已付金额", "￥30.00", "退费中"},
    };
    for (const auto& c : cases) {
        auto s = open(c.orderId, c.type, c.status);
        EXPECT_EQ(s->tableView()->numberOfRowsInSection(0), static_cast<std::int64_t>(c.rows)) << c.orderId;
        EXPECT_EQ(s->numberOfSectionsInTableView(*s->tableView()), c.sections) << c.orderId;
        EXPECT_EQ(barText(s, 30001), c.title) << c.orderId;
        EXPECT_EQ(barText(s, 30002), c.amount) << c.orderId;
        EXPECT_EQ(barText(s, 30003), c.button) << c.orderId;
        startAfresh();
    }
    auto video = open("AO800003", "3", "7");
    EXPECT_EQ(rowTexts(video, 5), (std::vector<std::string>{"身份证号", "未填写"}));
    EXPECT_EQ(rowTexts(video, 6).back(), "15分钟");
    startAfresh();
    // A free clinic with leftTimes -1 shows 0 follow-ups.
    auto clinic = open("AO800004", "5", "1");
    EXPECT_EQ(rowTexts(clinic, 4), (std::vector<std::string>{"追问次数:", "0"}));
    EXPECT_EQ(rowTexts(clinic, 2).back(), "义诊");
}

// The bar's figure that cannot be read as an amount to pay (the pay
// record's cost, the amount paid) says so, and the button over it neither
// records a split nor asks for a refund.
TEST_F(OrderScreenTest, NoPaymentOrRefundOverAFigureThatCannotBeRead) {
    struct Case {
        const char* orderId;
        const char* type;
        const char* status;
        const char* route;
        Value data;
        const char* button;
        const char* sent;
    } cases[] = {
        {"AO800002", "2", "0", "orderPay/advOrderPay/{orderId}/{user}",
         Value::dict({{"service_cost", "-5"}, {"order_no", "Q2016051202"}, {"coin", "0"}}), "去结算",
         "orderPay/addPayList/"},
        {"AO800002", "2", "0", "orderPay/advOrderPay/{orderId}/{user}",
         Value::dict({{"service_cost", "abc"}, {"order_no", "Q2016051202"}, {"coin", "0"}}), "去结算",
         "orderPay/addPayList/"},
        {"AO800001", "1", "1", "order/orderDetail/{orderNo}",
         Value::dict({{"orderNo", "Q2016050801"}, {"status", 1}, {"typeCode", 1}, {"total_amount", -30}}), "申请退费",
         "orderPay/returnAdvOrder/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.description());
        startAfresh();
        server.route("GET", kRest + c.route, peers::RouteEffect::Reads, qvtest::ok(c.data));
        auto s = open(c.orderId, c.type, c.status);
        settleNetwork();
        EXPECT_EQ(barText(s, 30002), qv::kAmountUnreadable);
        EXPECT_EQ(barText(s, 30003), c.button);
        pf::UIEvents::tap(s->bottomView()->viewWithTag(30003));  // the touch finds no button to take it
        s->payButtonAction();
        settleNetwork();
        EXPECT_TRUE(requestsTo(kRest + c.sent).empty());
        EXPECT_FALSE(paySheet());
    }
}

// A refund asked once, whether its answer came or was lost on the way back
// (the server filed it all the same): the order is read again and its
// button is dead for good, so a second tap files nothing.
void OrderScreenTest::refundsOnce(bool lost) {
    if (lost) server.fail("POST", kRest + "orderPay/returnAdvOrder/*", peers::Fault::answerLost());
    auto s = open("AO800001", "1", "1");
    tapPay(s);
    awaitRequests(kRest + "orderPay/returnAdvOrder/", 1);
    // Status 1: fee type "0"; the unified user id travels beside user_id.
    EXPECT_EQ(requestsTo(kRest + "orderPay/returnAdvOrder/")[0].decryptedPath,
              kRest + "orderPay/returnAdvOrder/10001/U10001/Q2016050801/0");
    awaitRequests(kRest + "order/orderDetail/", 2);
    EXPECT_EQ(alertMessages().back(), lost ? "网络异常，请稍后查看" : "申请退费已经提交！");
    EXPECT_EQ(barText(s, 30003), "退费中");
    pf::UIEvents::tap(s->bottomView()->viewWithTag(30003));  // the touch finds no button to take it
    s->payButtonAction();
    settleNetwork();
    EXPECT_EQ(requestsTo(kRest + "orderPay/returnAdvOrder/").size(), 1u);
}

TEST_F(OrderScreenTest, RefundIsSentAndThenTheButtonIsDeadForGood) { refundsOnce(false); }
TEST_F(OrderScreenTest, ARefundWhoseAnswerIsLostSaysSoAndTheButtonIsDeadForGood) { refundsOnce(true); }

// A payment split whose answer is lost may have been recorded: said as not
// known, never as a bare failure, and the order read again; no pay sheet
// comes for a bill not known, and the split went once.
TEST_F(OrderScreenTest, APaymentSplitWhoseAnswerIsLostSaysSoAndReadsTheOrderAgain) {
    server.fail("POST", kRest + "orderPay/addPayList/*", peers::Fault::answerLost());
    auto s = open("AO800002", "2", "0");
    std::size_t reads = requestsTo(kRest + "orderPay/advOrderPay/").size();
    tapPay(s);
    awaitRequests(kRest + "orderPay/advOrderPay/", reads + 1);
    EXPECT_EQ(alertMessages().back(), "网络异常，请稍后查看");
    EXPECT_FALSE(paySheet());
    EXPECT_EQ(requestsTo(kRest + "orderPay/addPayList/").size(), 1u);
}

TEST_F(OrderScreenTest, DiscountsThatSettleTheOrderLeadToTheConfirmation) {
    auto s = open("AO800002", "2", "0");  // 50.00; the wallet holds Qel币 12 and coupons of 10 and 20
    s->selectAction();
    EXPECT_EQ(barText(s, 30002), "￥38.00");
    s->selectAction();
    EXPECT_EQ(barText(s, 30002), "￥50.00");

    // Through the chooser: the 20 coupon, then Qel币 on: 12 + 20 leaves 18.
    ASSERT_TRUE(pf::UIEvents::selectRow(s->tableView(), pf::NSIndexPath::indexPathForRow(1, 1)));
    auto chooser = std::dynamic_pointer_cast<qv::QVKFavourableViewController>(top());
    ASSERT_TRUE(chooser);
    finishAnimations();
    chooser->didClicksegmentedControlAction(1);
    ASSERT_TRUE(pf::UIEvents::selectRow(couponTable(), pf::NSIndexPath::indexPathForRow(1, 0)));
    chooser->rightNavItemAction();
    finishAnimations();
    EXPECT_EQ(top(), s);
    s->selectAction();
    EXPECT_EQ(barText(s, 30002), "￥18.00");
    tapPay(s);
    awaitRequests(kRest + "orderPay/addPayList/", 1);
    EXPECT_EQ(requestsTo(kRest + "orderPay/addPayList/")[0].decryptedPath,
              kRest + "orderPay/addPayList/AO800002/10001/,A,C,D/,18.00,12.00,Y2_20.00");
    ASSERT_TRUE(paySheet());
    s->closeActionSheet();
    EXPECT_TRUE(requestsTo(kRest + "orderPay/updateOrderLedPay/").empty());
    startAfresh();

    // A coupon worth the whole cost: nothing remains, so the bill is
    // confirmed without a pay service.
    auto small = open("AO800007", "1", "0");  // 20.00
    small->passValue(Value(""), 2000, "coupon", Value("Y2"), pf::NSIndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(barText(small, 30002), "￥0.00");
    tapPay(small);
    awaitRequests(kRest + "orderPay/updateOrderLedPay/", 1);
    EXPECT_EQ(requestsTo(kRest + "orderPay/addPayList/").back().decryptedPath,
              kRest + "orderPay/addPayList/AO800007/10001/,D/,Y2_20.00");
    EXPECT_EQ(alertMessages().back(), "亲，您已支付成功！");
    awaitRequests(kRest + "order/orderDetail/", 3);
    EXPECT_FALSE(paySheet());
    EXPECT_EQ(barText(small, 30003), "申请退费");
    EXPECT_EQ(demo.wallet("10001")["couponList"].count(), 2u);  // Y2 spent
}

TEST_F(OrderScreenTest, AlipayPaysTheRemainderWithASignedOrderString) {
    auto s = open("AO800002", "2", "0");
    s->selectAction();  // Qel币 12 of 50
    tapPay(s);
    awaitRequests(kRest + "orderPay/addPayList/", 1);
    auto sheet = paySheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{}) << "rows, toggle, bar, sheet";
    s->closeActionSheet();
    finishAnimations();
    EXPECT_FALSE(paySheet());
    EXPECT_FALSE(sheet->window()) << "a closed sheet leaves the screen, its buttons out of reach";
    tapPay(s);
    awaitRequests(kRest + "orderPay/addPayList/", 2);
    EXPECT_EQ(paySheet(), sheet);  // made once
    s->handlePayMethod(1);

    auto& alipay = pf::AlipaySDK::defaultService();
    ASSERT_TRUE(alipay.hasPendingPayment());
    std::string payment = alipay.pendingOrderString();
    std::size_t sign = payment.find("&sign=\"");
    ASSERT_NE(sign, std::string::npos);
    std::string order = payment.substr(0, sign);
    auto& settings = pf::Settings::shared();
    EXPECT_EQ(order, "partner=\"" + settings.string("consultPay.partner") + "\"&seller_id=\"" +
                         settings.string("consultPay.seller") + "\"&out_trade_no=\"" + lastBill() +
                         "\"&subject=\"咨询费用\"&body=\"咨询方式\"&total_fee=\"38.00\"&notify_url=\"" +
                         server.baseURL() +
                         "/duveded/pay/notify_mob_url.jsp\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\""
                         "&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"");
    std::string signature =
        payment.substr(sign + 7, payment.size() - sign - 7 - std::string("\"&sign_type=\"RSA\"").size());
    Value keys =
        pf::parseJSON(pf::readFile(pf::joinPath(peers::demoDataDirectory(), "consult/paykeys.json")).value_or(""));
    std::string dir = pf::makeTemporaryDirectory("qv-consult-pay");
    std::string pub = "-----BEGIN PUBLIC KEY-----\n", body = keys["publicKey"].str();
    for (std::size_t i = 0; i < body.size(); i += 64) pub += body.substr(i, 64) + "\n";
    pub += "-----END PUBLIC KEY-----\n";
    ASSERT_TRUE(pf::writeFileAtomically(dir + "/pub.pem", pub));
    ASSERT_TRUE(pf::writeFileAtomically(dir + "/order.txt", order));
    ASSERT_TRUE(pf::writeFileAtomically(dir + "/sig.b64", qvtest::percentUnescape(signature) + "\n"));
    qvtest::runCommand("openssl base64 -d -A -in " + dir + "/sig.b64 -out " + dir + "/sig.bin");
    EXPECT_NE(qvtest::runCommand("openssl dgst -sha1 -verify " + dir + "/pub.pem -signature " + dir + "/sig.bin " +
                                 dir + "/order.txt")
                  .find("Verified OK"),
              std::string::npos);

    // A refused payment changes nothing; the paid one, noticed by the pay
    // service, reloads the order as paid.
    alipay.finishPayment(Value::dict({{"resultStatus", "6001"}}));
    settleNetwork();
    EXPECT_EQ(alertMessages().back(), "支付失败");
    EXPECT_EQ(requestsTo(kRest + "orderPay/advOrderPay/").size(), 1u);

    s->handlePayMethod(1);
    httplib::Client payService("127.0.0.1", server.port());
    auto notice = payService.Post(
        "/duveded/pay/notify_mob_url.jsp",
        peers::walletNoticeForm(Value::dict(
            {{"out_trade_no", Value(lastBill())}, {"total_fee", "38.00"}, {"trade_status", "TRADE_SUCCESS"}})),
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->body, "success");
    alipay.finishPayment(Value::dict({{"resultStatus", "9000"}}));
    // The order detail asked once (the server knows it), and shown as the
    // ask read it: not read a second time.
    awaitRequests(kRest + "order/orderDetail/", 2);
    settleNetwork();
    EXPECT_EQ(requestsTo(kRest + "order/orderDetail/").size(), 2u);
    EXPECT_EQ(alertMessages().back(), "亲，您已支付成功！");
    EXPECT_EQ(barText(s, 30003), "申请退费");
    EXPECT_EQ(demo.wallet("10001")["coin"], "0.00");
    EXPECT_EQ(demo.orders("10001")[1]["status_desc"], "已缴费");
}

TEST_F(OrderScreenTest, AFollowUpPurchaseTheServerDoesNotKnowStaysUnpaidAndIsNotOfferedAgain) {
    // Opened to buy follow-up questions: payment is offered whatever the status.
    auto s = open("AO800001", "1", "1", true);
    EXPECT_EQ(barText(s, 30003), "去结算");
    EXPECT_EQ(s->numberOfSectionsInTableView(*s->tableView()), 2);
    // Alipay's word alone: the server's order is as it was.
    s->payResultWithObject(Value::dict({{"resultStatus", "9000"}}));
    for (int i = 0; i < 5; ++i) {
        settleNetwork();
        pf::RunLoop::main().advance(2);
    }
    awaitRequests(kRest + "order/orderDetail/", 5);  // its load, then four asks
    settleNetwork();
    EXPECT_EQ(requestsTo(kRest + "order/orderDetail/").size(), 5u) << "shown as the last ask read it";
    EXPECT_EQ(alertMessages().back(), "支付结果确认中，请稍后在“订单”中查看");
    EXPECT_EQ(barText(s, 30003), "确认中");
    std::size_t splits = requestsTo(kRest + "orderPay/addPayList/").size();
    pf::UIEvents::tap(s->bottomView()->viewWithTag(30003));
    settleNetwork();
    EXPECT_EQ(requestsTo(kRest + "orderPay/addPayList/").size(), splits);
}

TEST_F(OrderScreenTest, AFailedAnswerShowsTheServersTextAndKeepsTheScreen) {
    server.route("GET", kRest + "orderPay/advOrderPay/{id}/{user}", peers::RouteEffect::Reads,
                 peers::demoRefused("订单不存在"));
    auto s = std::make_shared<QVKAdviceOrderViewController>();
    s->setValueForKey(Value("AO1"), "orderId");
    s->setValueForKey(Value("0"), "payStatus");
    push(s);
    awaitRequests(kRest + "orderPay/advOrderPay/", 1);
    EXPECT_EQ(alertMessages().back(), "订单不存在");
    EXPECT_TRUE(requestsTo(kRest + "order/orderDetail/").empty());
    // No order, nothing to choose for paying it: no discounts section.
    EXPECT_EQ(s->numberOfSectionsInTableView(*s->tableView()), 1);
    EXPECT_EQ(s->tableView()->numberOfRowsInSection(0), 0);
}

// What the chooser hands back when saved.
struct Choice : qv::PassValueDelegate {
    std::vector<std::tuple<qv::Fen, std::string, std::string, std::int64_t>> saved;
    void passValue(const Value&, qv::Fen money, const std::string& type, const Value& couponid,
                   const pf::NSIndexPath& ip) override {
        saved.emplace_back(money, type, couponid.stringValue(), ip.row);
    }
};

TEST_F(OrderScreenTest, TheChooserHandsBackPointsOneCouponOrNone) {
    auto choose = [&](const Value& record, long index,
                      const std::function<void(qv::QVKFavourableViewController&)>& act) {
        auto choice = std::make_shared<Choice>();
        auto chooser = std::make_shared<qv::QVKFavourableViewController>();
        chooser->setDicDetail(record);
        chooser->setDelegate(choice);
        chooser->setIndex(index);
        push(chooser);
        finishAnimations();
        act(*chooser);
        chooser->rightNavItemAction();
        finishAnimations();
        EXPECT_EQ(choice->saved.size(), 1u);
        return choice->saved.empty() ? std::tuple<qv::Fen, std::string, std::string, std::int64_t>{} : choice->saved[0];
    };
    using R = std::tuple<qv::Fen, std::string, std::string, std::int64_t>;
    Value record = demo.wallet("10001");
    record.setObject(Value(150), "maxPoints");
    // Points: maxPoints 150 are worth 15 yuan.
    EXPECT_EQ(choose(record, -2, [](auto& c) { c.goToChange(); }), (R{1500, "score", "", -1}));
    // A coupon tapped twice is no choice; a coupon after points replaces them.
    EXPECT_EQ(choose(record, -2,
                     [](auto& c) {
                         c.didClicksegmentedControlAction(1);
                         for (int i = 0; i < 2; ++i)
                             pf::UIEvents::selectRow(couponTable(), pf::NSIndexPath::indexPathForRow(1, 0));
                     }),
              (R{0, "", "", -2}));
    EXPECT_EQ(choose(record, -1,
                     [](auto& c) {
                         c.didClicksegmentedControlAction(1);
                         pf::UIEvents::selectRow(couponTable(), pf::NSIndexPath::indexPathForRow(1, 0));
                     }),
              (R{2000, "coupon", "Y2", 1}));
    // No coupons at all: the table is empty and saving gives none.
    Value bare = Value::dict({{"points", 0}});
    EXPECT_EQ(choose(bare, -2,
                     [](auto& c) {
                         c.didClicksegmentedControlAction(1);
                         EXPECT_EQ(couponTable()->numberOfRowsInSection(0), 0);
                     }),
              (R{0, "", "", -2}));
}

}  // namespace
