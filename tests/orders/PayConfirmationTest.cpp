// Alipay's "9000" on both consultation order screens is paid only when the
// product server has heard the pay service's notice: until then the order
// says its payment is being confirmed and offers no second payment.
#include <gtest/gtest.h>

#include <httplib.h>

#include "consult/records/QVKAdviceRecordViewController.h"
#include "consult/records/RecordClasses.h"
#include "core/PaymentConfirmation.h"
#include "orders/OrderMoney.h"
#include "orders/QVKAdviceOrderViewController.h"
#include "orders/QVKOrderInfoViewController.h"
#include "peers/PayNotices.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/WalletSend.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "tests/orders/OrdersTest.h"

namespace {

using pf::Value;
using qv::PaymentConfirmation;
using qvtest::kRest;

// One consultation pay road: opens AO800002 (50 yuan, Qel币 12: 38 to pay
// through Alipay), pays up to the hand-over, and reads its pay control.
struct Road {
    const char* name;
    std::string load;  // the screen's load of the order, which also confirms
    std::function<std::shared_ptr<pf::UIViewController>()> make;
    std::function<std::shared_ptr<pf::UIView>(pf::UIViewController&)> payControl;
    std::function<qv::Fen(pf::UIViewController&)> remainder;  // paid through Alipay
};

std::string titleOf(const std::shared_ptr<pf::UIView>& v) {
    auto b = std::dynamic_pointer_cast<pf::UIButton>(v);
    return b ? b->titleForState(pf::UIControlStateNormal).value_or("") : std::string();
}

// When the wallet's notice reaches the server: before Alipay returns
// "9000", while the screen asks, or never.
enum class Notice { OnTime, Late, Dropped };

struct Case {
    std::size_t road;
    Notice notice;
};

// Asks three times, two seconds apart; the test plays the wallet's notice.
class AlipayNoticeTest : public qvtest::OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        pf::Settings::shared().set("pay.confirmTries", Value(3));
        pf::Settings::shared().set("pay.confirmInterval", Value(2));
    }
    bool noticeSent(const std::string& bill, qv::Fen amount) {
        httplib::Client payService("127.0.0.1", server.port());
        auto answer = payService.Post("/duveded/pay/notify_mob_url.jsp",
                                      peers::walletNoticeForm(Value::dict({{"out_trade_no", Value(bill)},
                                                                           {"total_fee", Value(qv::yuanText(amount))},
                                                                           {"trade_status", "TRADE_SUCCESS"}})),
                                      "application/x-www-form-urlencoded");
        return answer && answer->body == "success";
    }
};

class PayConfirmationTest : public AlipayNoticeTest, public ::testing::WithParamInterface<Case> {
protected:
    static std::vector<Road> roads() {
        using qv::QVKAdviceOrderViewController;
        using qv::QVKOrderInfoViewController;
        return {
            {"consultation order", "order/orderDetail/",
             [] {
                 auto s = std::make_shared<QVKAdviceOrderViewController>();
                 s->setValueForKey(Value("AO800002"), "orderId");
                 s->setValueForKey(Value("2"), "adviceType");
                 s->setValueForKey(Value("0"), "payStatus");
                 return s;
             },
             [](pf::UIViewController& s) {
                 return dynamic_cast<QVKAdviceOrderViewController&>(s).bottomView()->viewWithTag(30003);
             },
             [](pf::UIViewController& s) { return dynamic_cast<QVKAdviceOrderViewController&>(s).split().realCost(); }},
            {"older order screen", "orderPay/advOrderPay/",
             [] {
                 auto s = std::make_shared<QVKOrderInfoViewController>();
                 s->setValueForKey(Value("AO800002"), "orderId");
                 s->setValueForKey(Value(0), "orderFrom");
                 return s;
             },
             [](pf::UIViewController&) -> std::shared_ptr<pf::UIView> { return footButton(); },
             [](pf::UIViewController& s) { return dynamic_cast<QVKOrderInfoViewController&>(s).split().realCost(); }},
        };
    }
};

TEST_P(PayConfirmationTest, NineThousandIsPaidOnlyOnceTheServerHeardTheNotice) {
    const Road road = roads()[GetParam().road];
    const Notice when = GetParam().notice;
    auto s = road.make();
    std::size_t loads = requestsTo(kRest + road.load).size();
    push(s);
    awaitRequests(kRest + road.load, loads + 1);
    settleNetwork();
    ASSERT_TRUE(pf::UIEvents::tap(road.payControl(*s)));
    awaitRequests(kRest + "orderPay/addPayList/", 1);
    settleNetwork();
    ASSERT_TRUE(paySheet());
    ASSERT_TRUE(pf::UIEvents::tapText("支付宝支付"));
    auto& alipay = pf::AlipaySDK::defaultService();
    ASSERT_TRUE(alipay.hasPendingPayment());
    if (when == Notice::OnTime) {
        ASSERT_TRUE(noticeSent(lastBill(), road.remainder(*s)));
    }
    const std::size_t alertsBefore = alertMessages().size();
    auto said = [&] {
        std::vector<std::string> all = alertMessages();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(alertsBefore), all.end());
    };
    auto tapsPaySomethingNew = [&] {
        std::size_t splits = requestsTo(kRest + "orderPay/addPayList/").size();
        pf::UIEvents::tap(road.payControl(*s));
        settleNetwork();
        return requestsTo(kRest + "orderPay/addPayList/").size() != splits;
    };
    alipay.finishPayment(Value::dict({{"resultStatus", "9000"}}));
    settleNetwork();
    if (when != Notice::OnTime) {
        // Asking: the overlay says so, nothing is said paid, and the order
        // is not offered for payment again.
        EXPECT_EQ(pf::ProgressHUD::state().status, PaymentConfirmation::kPending);
        EXPECT_TRUE(said().empty());
        EXPECT_FALSE(tapsPaySomethingNew());
    }
    if (when == Notice::Late) {
        ASSERT_TRUE(noticeSent(lastBill(), road.remainder(*s)));
    }
    runConfirmation();
    // Asked (once when heard at once, twice when late, three times when
    // never), and the order shown as the last ask read it: after its first
    // load, each read of it is an ask.
    const std::size_t asks = when == Notice::OnTime ? 1 : when == Notice::Late ? 2 : 3;
    awaitRequests(kRest + road.load, loads + 1 + asks);
    settleNetwork();
    EXPECT_EQ(requestsTo(kRest + road.load).size(), loads + 1 + asks) << "the order read again after its ask";
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    if (when != Notice::Dropped) {
        EXPECT_EQ(said(), std::vector<std::string>{"亲，您已支付成功！"});
        return;
    }
    EXPECT_EQ(said(), std::vector<std::string>{"支付结果确认中，请稍后在“订单”中查看"});
    // The server still has the order unpaid; the screen still does not offer it.
    EXPECT_EQ(demo.orders("10001")[1]["status"].stringValue(), "0");
    std::string title = titleOf(road.payControl(*s));
    EXPECT_NE(title, "去结算");
    EXPECT_NE(title, "缴费");
    EXPECT_FALSE(tapsPaySomethingNew());
}

std::vector<Case> cases() {
    std::vector<Case> all;
    for (std::size_t road : {0, 1})
        for (Notice notice : {Notice::OnTime, Notice::Late, Notice::Dropped}) all.push_back({road, notice});
    return all;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    static const char* const notices[] = {"NoticeOnTime", "NoticeLate", "NoticeDropped"};
    return std::string(info.param.road == 0 ? "OrderScreen" : "OlderOrderScreen") +
           notices[static_cast<int>(info.param.notice)];
}

INSTANTIATE_TEST_SUITE_P(Roads, PayConfirmationTest, ::testing::ValuesIn(cases()), caseName);

}  // namespace

namespace {

// The order screen opened afresh on AO800002 (38 yuan through Alipay), and
// its bar's button.
class HandOverTest : public AlipayNoticeTest {
protected:
    std::shared_ptr<qv::QVKAdviceOrderViewController> openOrder() {
        auto s = std::make_shared<qv::QVKAdviceOrderViewController>();
        s->setValueForKey(Value("AO800002"), "orderId");
        s->setValueForKey(Value("2"), "adviceType");
        s->setValueForKey(Value("0"), "payStatus");
        const std::size_t loads = requestsTo(kRest + "order/orderDetail/").size();
        push(s);
        awaitRequests(kRest + "order/orderDetail/", loads + 1);
        settleNetwork();
        return s;
    }
    // The last alert's message ("" before any).
    static std::string lastAlert() {
        std::vector<std::string> all = alertMessages();
        return all.empty() ? std::string() : all.back();
    }
    static std::shared_ptr<pf::UIButton> payButton(qv::QVKAdviceOrderViewController& s) {
        return std::dynamic_pointer_cast<pf::UIButton>(s.bottomView()->viewWithTag(30003));
    }
    // 去结算 and Alipay chosen: the bill is with the wallet.
    void handToTheWallet(qv::QVKAdviceOrderViewController& s) {
        const std::size_t splits = requestsTo(kRest + "orderPay/addPayList/").size();
        ASSERT_EQ(titleOf(payButton(s)), "去结算");
        ASSERT_TRUE(pf::UIEvents::tap(payButton(s)));
        awaitRequests(kRest + "orderPay/addPayList/", splits + 1);
        settleNetwork();
        ASSERT_TRUE(paySheet());
        ASSERT_TRUE(pf::UIEvents::tapText("支付宝支付"));
        ASSERT_TRUE(pf::AlipaySDK::defaultService().hasPendingPayment());
    }
};

// Killed once the wallet's payment left for its server (its notice on the
// way): the next launch offers no payment of the order, and asks its server,
// which then knows it paid.
TEST_F(HandOverTest, AnOrderWhosePaymentLeftIsNotOfferedAgainAfterAKill) {
    auto s = openOrder();
    handToTheWallet(*s);
    pf::WalletSend::tell(pf::WalletSend::Step::Leaving);
    const std::string bill = lastBill();
    const qv::Fen amount = s->split().realCost();
    s.reset();
    startAfresh();
    pf::NSUserDefaults::standardUserDefaults().reload();

    s = openOrder();
    EXPECT_EQ(titleOf(payButton(*s)), "确认中");
    EXPECT_EQ(pf::ProgressHUD::state().status, PaymentConfirmation::kPending);
    const std::size_t splits = requestsTo(kRest + "orderPay/addPayList/").size();
    pf::UIEvents::tap(payButton(*s));
    settleNetwork();
    EXPECT_EQ(requestsTo(kRest + "orderPay/addPayList/").size(), splits);
    ASSERT_TRUE(noticeSent(bill, amount));
    runConfirmation();
    EXPECT_EQ(lastAlert(), "亲，您已支付成功！");
    EXPECT_EQ(demo.bills().count(), 1u) << "one bill, one trade";
}

// Killed with the wallet's pad up, or after its server's certain no while
// the pad takes another try: nothing left for the wallet's server, and the
// next launch offers the order for payment at once, asking nobody.
TEST_F(HandOverTest, AnOrderWhosePaymentNeverLeftIsPayableAtOnceAfterAKill) {
    for (bool triedOnce : {false, true}) {
        SCOPED_TRACE(triedOnce ? "a wrong password said" : "the pad up");
        auto s = openOrder();
        handToTheWallet(*s);
        if (triedOnce) {
            pf::WalletSend::tell(pf::WalletSend::Step::Leaving);
            pf::WalletSend::tell(pf::WalletSend::Step::Refused);
        }
        EXPECT_TRUE(PaymentConfirmation::isPending(qv::consultBill(Value("AO800002")))) << "while the wallet holds it";
        s.reset();
        startAfresh();
        pf::NSUserDefaults::standardUserDefaults().reload();

        const std::size_t asked = requestsTo(kRest + "order/orderDetail/").size();
        s = openOrder();
        EXPECT_EQ(requestsTo(kRest + "order/orderDetail/").size(), asked + 1) << "its one load, and no ask";
        EXPECT_EQ(titleOf(payButton(*s)), "去结算");
        EXPECT_NE(pf::ProgressHUD::state().status, PaymentConfirmation::kPending);
        EXPECT_FALSE(PaymentConfirmation::isPending(qv::consultBill(Value("AO800002"))));
        handToTheWallet(*s);
        s.reset();
        startAfresh();
    }
}

// A wallet's certain no (failed, cancelled, its server not reached): nothing
// was taken, the person is told, and the order is payable again at once.
TEST_F(HandOverTest, AWalletsCertainNoLeavesTheOrderPayable) {
    auto s = openOrder();
    for (const char* status : {"4000", "6001", "6002"}) {
        SCOPED_TRACE(status);
        handToTheWallet(*s);
        pf::AlipaySDK::defaultService().finishPayment(Value::dict({{"resultStatus", status}}));
        settleNetwork();
        EXPECT_EQ(lastAlert(), "支付失败");
        pf::UIEvents::chooseAlertButton("确定");
        finishAnimations();
        EXPECT_FALSE(PaymentConfirmation::isPending(qv::consultBill(Value("AO800002"))));
    }
}

// A load of the order that fails offers no payment: the bar says why, with
// neither an amount nor a button, and a tap sends nothing.
TEST_F(HandOverTest, AFailedLoadOffersNoPayment) {
    struct Case {
        const char* failing;
        const char* rest;  // of its route
        std::function<void(const std::string& route)> fail;
        const char* said;
    } cases[] = {
        {"orderPay/advOrderPay/", "{orderId}/{user}",
         [this](const std::string& route) { server.fail("GET", route, peers::Fault::closeConnection()); }, "网络异常"},
        {"order/orderDetail/", "{orderNo}",
         [this](const std::string& route) {
             server.route("GET", route, peers::RouteEffect::Reads,
                          peers::Answer::json(Value::dict({{"success", "false"}, {"msg", "订单不存在"}})));
         },
         "订单不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        server.clearFaults();
        c.fail(kRest + c.failing + c.rest);
        auto s = std::make_shared<qv::QVKAdviceOrderViewController>();
        s->setValueForKey(Value("AO800002"), "orderId");
        s->setValueForKey(Value("2"), "adviceType");
        s->setValueForKey(Value("0"), "payStatus");
        const std::size_t tries = requestsTo(kRest + c.failing).size();
        push(s);
        awaitRequests(kRest + c.failing, tries + 1);
        settleNetwork();
        EXPECT_EQ(lastAlert(), c.said);
        EXPECT_TRUE(seen(c.said));
        EXPECT_FALSE(seen("￥0.00"));
        EXPECT_FALSE(seen("去结算"));
        EXPECT_FALSE(seen("优惠方式"));
        const std::size_t splits = requestsTo(kRest + "orderPay/addPayList/").size();
        pf::UIEvents::tap(payButton(*s));
        s->payButtonAction();
        settleNetwork();
        EXPECT_EQ(requestsTo(kRest + "orderPay/addPayList/").size(), splits);
        pf::UIEvents::chooseAlertButton("确定");
    }
}

TEST_F(AlipayNoticeTest, BackFromAPaidOrderTheOlderRecordsShowItPaid) {
    qv::registerConsultRecordClasses();
    // The user's orders as the server holds them at each load, on one page.
    server.route("GET", kRest + "order/orderList/{user}", peers::RouteEffect::Reads,
                 [this](const peers::RecordedRequest&) {
                     return qvtest::ok(Value::dict({{"pageData", demo.orders("10001")}, {"pageSize", 1}}));
                 });
    auto list = std::make_shared<qv::QVKAdviceRecordViewController>();
    push(list);
    awaitRequests(kRest + "order/orderList/", 1);
    settleNetwork();
    const auto rowOfTheOrder = [&] {
        const Value& rows = list->rows();
        for (std::size_t i = 0; i < rows.count(); ++i)
            if (rows[i]["id"] == "AO800002") return static_cast<long>(i);
        return -1L;
    };
    const long row = rowOfTheOrder();
    ASSERT_GE(row, 0);
    // The status line the order's row shows.
    const auto statusShown = [&] {
        std::string shown;
        std::function<void(const pf::UIView&)> read = [&](const pf::UIView& v) {
            for (const auto& sub : v.subviews()) {
                auto l = std::dynamic_pointer_cast<pf::UILabel>(sub);
                if (l && (l->text() == "未缴费" || l->text() == "已缴费")) shown = l->text();
                read(*sub);
            }
        };
        if (auto cell = table()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(row, 0))) read(*cell);
        return shown;
    };
    EXPECT_EQ(statusShown(), "未缴费");

    ASSERT_TRUE(pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(row, 0)));
    auto order = std::dynamic_pointer_cast<qv::QVKOrderInfoViewController>(top());
    ASSERT_TRUE(order);
    awaitRequests(kRest + "orderPay/advOrderPay/", 1);
    settleNetwork();
    ASSERT_TRUE(pf::UIEvents::tap(footButton()));
    awaitRequests(kRest + "orderPay/addPayList/", 1);
    settleNetwork();
    ASSERT_TRUE(paySheet());
    ASSERT_TRUE(pf::UIEvents::tapText("支付宝支付"));
    ASSERT_TRUE(noticeSent(lastBill(), order->split().realCost()));
    pf::AlipaySDK::defaultService().finishPayment(Value::dict({{"resultStatus", "9000"}}));
    runConfirmation();
    ASSERT_EQ(alertMessages().back(), "亲，您已支付成功！");

    nav_->popViewControllerAnimated(false);
    finishAnimations();
    awaitRequests(kRest + "order/orderList/", 2);
    settleNetwork();
    EXPECT_EQ(statusShown(), "已缴费");
}

}  // namespace
