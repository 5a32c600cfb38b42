// The medicine order's detail and its payment against the demo and the
// pharmacy partner's gateway: the detail request and rows, the bottom bar's
// amount and button, paying ("去结算" and the orders tab's unshown screen)
// up to the partner's page, the paid order on return, failures, and where
// the partner's page may go.
#include <gtest/gtest.h>
#include <httplib.h>

#include "core/MoneyText.h"
#include "core/PaymentConfirmation.h"
#include "core/ServerBase.h"
#include "orders/OrderLists.h"
#include "orders/QVKAdviceAndMedinceViewController.h"
#include "peers/PharmacyPayPeer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "shop/QVKOrderClearController.h"
#include "shop/QVKwebViewController.h"
#include "tests/shop/ShopPaymentTest.h"

namespace {

using pf::Value;
using qv::QVKOrderClearController;
using qv::QVKwebViewController;
using qvtest::kRest;

class OrderDetailTest : public qvtest::ShopPaymentTest {
protected:
    std::shared_ptr<QVKOrderClearController> openOrder(const char* orderSn, std::int64_t disabled = 0) {
        std::size_t before = requestsTo(kRest + "medicineOrder/orderDetail/").size();
        auto screen = std::make_shared<QVKOrderClearController>();
        screen->setValueForKey(Value(orderSn), "orderSn");
        screen->setValueForKey(Value(disabled), "disableId");
        push(screen);
        awaitRequests(kRest + "medicineOrder/orderDetail/", before + 1);
        return screen;
    }
    // The detail answers this order information and these lines.
    void answerDetail(const Value& info, const Value& lines) {
        server.route("GET", kRest + "medicineOrder/orderDetail/{user}", peers::RouteEffect::Reads,
                     [info, lines](const peers::RecordedRequest&) {
                         Value data = Value::dict({{"orderInfo", info}});
                         if (!lines.isNil()) data.setObject(lines, "orderDetail");
                         return peers::demoOk(data);
                     });
    }
    // The bar's button, by what it can say.
    static std::shared_ptr<pf::UIButton> barButton() {
        for (const char* title : {"去结算", "已支付", "已取消", "确认中"})
            if (auto b = pf::Inspector::buttonWithTitle(title)) return b;
        return nullptr;
    }
    static std::shared_ptr<pf::UITableView> table() { return pf::visibleViewOfClass<pf::UITableView>(); }
    std::shared_ptr<QVKwebViewController> partnersPage() {
        return std::dynamic_pointer_cast<QVKwebViewController>(top());
    }
};

TEST_F(OrderDetailTest, OpensTheOrderByItsNumberWithItsRowsAndBar) {
    auto screen = openOrder("M2016060101");
    auto r = requestsTo(kRest + "medicineOrder/orderDetail/")[0];
    EXPECT_EQ(r.decryptedPath, kRest + "medicineOrder/orderDetail/10001");
    EXPECT_EQ(r.decryptedQuery, "orderId=&orderNo=M2016060101");
    EXPECT_EQ(screen->title(), "订单详情");
    EXPECT_EQ(table()->numberOfRowsInSection(1), 1);
    for (const char* text : {"M2016060101", "浙江省 青禾市 滨江区 江南大道 88 号 3 幢 1201 室", "复方丹参片", "60片/瓶",
                             "¥19.25", "X2", "¥38.50", "¥8.0", "¥ 46.5", "去结算"})
        EXPECT_TRUE(seen(text)) << text;
    EXPECT_TRUE(seen("46.5")) << "the amount in the bar";
}

// The demo's orders agree with themselves: what an order's row in the
// orders tab totals (its shareAmount, with the freight of its goods) is what
// its detail shows paid (实付款) and charged as freight.
TEST_F(OrderDetailTest, EveryDemoOrderShowsOnItsDetailTheTotalItsRowShows) {
    const Value orders = demo.medicineOrders("10001");
    ASSERT_GT(orders.count(), 0u);
    for (const Value& order : orders.arrayValue()) {
        const std::string orderNo = order["orderNo"].str();
        SCOPED_TRACE(orderNo);
        afresh();
        openOrder(orderNo.c_str());
        const std::optional<qv::Fen> total = qv::fenFromYuan(order["shareAmount"]);
        ASSERT_TRUE(total);
        EXPECT_TRUE(seen("¥ " + qv::oneDecimalYuan(*total))) << "实付款 as the row's 合计";
        EXPECT_TRUE(seen("¥" + qv::oneDecimalYuan(qv::medicineFreightFen(order)))) << "运费 as the row's";
    }
}

TEST_F(OrderDetailTest, TheBarFollowsTheTotalTheStatusAndTheCancel) {
    struct Case {
        Value total;
        const char* status;
        std::int64_t disabled;
        const char* amount;
        const char* button;
    } cases[] = {{Value("99.5"), "0", 0, "107.5", "去结算"}, {Value(100), "0", 0, "100.0", "去结算"},
                 {Value(), "0", 0, "8.0", "去结算"},         {Value("30"), "1", 0, "38.0", "已支付"},
                 {Value("30"), "3", 0, "38.0", "已支付"},    {Value("30"), "0", 1, "38.0", "已取消"}};
    for (const auto& c : cases) {
        afresh();
        Value info = Value::dict({{"orderNo", "M9"}, {"status", c.status}});
        if (!c.total.isNil()) info.setObject(c.total, "totalAmount");
        answerDetail(info, Value());
        auto screen = openOrder("M9", c.disabled);
        EXPECT_TRUE(seen(c.amount)) << "the amount in the bar: " << c.amount;
        ASSERT_TRUE(barButton());
        EXPECT_EQ(barButton()->titleForState(pf::UIControlStateNormal).value_or(""), c.button) << c.amount;
        // No lines: the number, address and totals only.
        EXPECT_EQ(table()->numberOfRowsInSection(1), 0);
    }
    // A total that does not read is said, and 去结算 takes no tap.
    for (const Value& total : {Value("abc"), Value(-1e308)}) {
        afresh();
        answerDetail(Value::dict({{"orderNo", "M9"}, {"status", "0"}, {"totalAmount", total}}), Value());
        auto screen = openOrder("M9");
        EXPECT_TRUE(seen(qv::kAmountUnreadable)) << total.description();
        ASSERT_TRUE(barButton());
        EXPECT_FALSE(barButton()->isEnabled()) << total.description();
    }
    // A refused detail: no lines and no bar, nothing to pay.
    afresh();
    server.route("GET", kRest + "medicineOrder/orderDetail/{user}", peers::RouteEffect::Reads,
                 peers::demoRefused("订单不存在"));
    auto screen = openOrder("M9");
    settleNetwork();
    EXPECT_FALSE(barButton());
    // The spinner gave way to the failure's message.
    EXPECT_EQ(pf::ProgressHUD::state().kind, pf::ProgressHUDKind::Error);
    EXPECT_EQ(pf::ProgressHUD::state().status, "加载数据失败");
}

TEST_F(OrderDetailTest, AFailedDetailSaysSoAndShowsNoMadeUpAmount) {
    // An unreadable answer and none at all (a server error's body is read
    // as the answer, as the frame hands it over).
    for (const auto& fault : {peers::Fault::garbage(), peers::Fault::closeConnection()}) {
        afresh();
        // Never loaded: nothing drawn, not the freight alone as the total.
        server.fail("GET", kRest + "medicineOrder/orderDetail/{user}", fault);
        std::size_t mark = pf::ProgressHUD::history().size();
        auto screen = openOrder("M2016060101");
        settleNetwork();
        EXPECT_EQ(pf::ProgressHUD::history().back().status, "加载数据失败");
        EXPECT_GT(pf::ProgressHUD::history().size(), mark);
        EXPECT_EQ(table()->numberOfSections(), 0);
        EXPECT_FALSE(seen("¥ 8.0"));
        EXPECT_FALSE(barButton());
        // Loaded once, then a reload fails: what was shown stays.
        server.clearFaults();
        screen->viewWillAppear(false);
        settleNetwork();
        EXPECT_TRUE(seen("46.5")) << "the amount in the bar";
        server.fail("GET", kRest + "medicineOrder/orderDetail/{user}", fault);
        screen->viewWillAppear(false);
        settleNetwork();
        EXPECT_EQ(pf::ProgressHUD::history().back().status, "加载数据失败");
        EXPECT_TRUE(seen("¥ 46.5"));
        EXPECT_EQ(table()->numberOfRowsInSection(1), 1);
        server.clearFaults();
    }
}

TEST_F(OrderDetailTest, PayingOpensThePartnersPageAndThePaidOrderShowsOnReturn) {
    auto screen = openOrder("M2016060101");
    ASSERT_TRUE(pf::UIEvents::tap(barButton()));
    awaitGateway(1);
    auto r = gateway.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/external/pay");
    EXPECT_EQ(r.body, "");
    Value sent = peers::pharmacyFields(r.query);
    EXPECT_EQ(sent["orderSn"], "M2016060101");
    EXPECT_EQ(sent["amount"], "46.500000");
    EXPECT_EQ(sent["productName"], "复方丹参片");
    EXPECT_EQ(sent["quantity"], "2");
    until([&] { return partnersPage() != nullptr; }, "the partner's page");
    auto page = partnersPage();
    finishAnimations();
    EXPECT_TRUE(pf::contains(pf::visibleViewOfClass<pf::UIWebView>()->html(), "M2016060101"));
    EXPECT_TRUE(pf::contains(pf::visibleViewOfClass<pf::UIWebView>()->html(), "46.50"));

    // The person follows the page's link, which the browser fetches.
    std::string link = gateway.lastConfirmLink();
    ASSERT_TRUE(pf::visibleViewOfClass<pf::UIWebView>()->clickLink(link));
    httplib::Client browser(gateway.baseURL());
    auto confirmed = browser.Get(link.substr(gateway.baseURL().size()));
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->status, 200);
    EXPECT_EQ(storedOrder("M2016060101")["status"], "1");
    // The same link again pays nothing more and says the order is paid, no
    // failure; the server heard of one payment.
    auto again = browser.Get(link.substr(gateway.baseURL().size()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_TRUE(pf::contains(again->body, "订单已支付"));
    EXPECT_FALSE(pf::contains(again->body, "失败"));
    EXPECT_EQ(requestsTo("/vudadedUza/ehaoyaopay/pay_notify.jsp").size(), 1u);

    page->doClickBackAction();
    awaitRequests(kRest + "medicineOrder/orderDetail/", 2);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(barButton()->titleForState(pf::UIControlStateNormal).value_or(""), "已支付");
}

// From the partner's page on, the order is pending; left before its return
// page, the person paid nothing there and the order is payable again. A
// restart keeps it pending only once the page went on to the partner's
// gateway (its link that pays): killed with the page merely up, the order is
// payable at once.
TEST_F(OrderDetailTest, TheOrderIsPendingWhileThePartnersPageIsUp) {
    auto screen = openOrder("M2016060101");
    ASSERT_TRUE(pf::UIEvents::tap(barButton()));
    awaitGateway(1);
    until([&] { return partnersPage() != nullptr; }, "the partner's page");
    finishAnimations();
    EXPECT_TRUE(qv::PaymentConfirmation::isPending(qv::medicineBill("M2016060101")));
    partnersPage()->doClickBackAction();
    finishAnimations();
    settleNetwork();
    ASSERT_EQ(top(), screen);
    EXPECT_FALSE(qv::PaymentConfirmation::isPending(qv::medicineBill("M2016060101")));
    ASSERT_TRUE(pf::UIEvents::tap(barButton()));
    awaitGateway(2);
    until([&] { return partnersPage() != nullptr; }, "the partner's page again");
    finishAnimations();

    afresh();
    pf::NSUserDefaults::standardUserDefaults().reload();
    EXPECT_FALSE(qv::PaymentConfirmation::isPending(qv::medicineBill("M2016060101"))) << "killed with the page up";

    openOrder("M2016060101");
    ASSERT_TRUE(pf::UIEvents::tap(barButton()));
    awaitGateway(3);
    until([&] { return partnersPage() != nullptr; }, "the partner's page once more");
    finishAnimations();
    ASSERT_TRUE(pf::visibleViewOfClass<pf::UIWebView>()->clickLink(gateway.lastConfirmLink()));
    afresh();
    pf::NSUserDefaults::standardUserDefaults().reload();
    EXPECT_TRUE(qv::PaymentConfirmation::isPending(qv::medicineBill("M2016060101"))) << "killed after its link";
}

// The partner's return page is the partner's word, not the server's: the
// order is paid when its detail shows it; meanwhile it is being confirmed
// and "去结算" is not offered. The partner's notice reaches the server
// before the return, while the screen asks, or never.
enum class Notice { OnTime, Late, Dropped };

class PartnerReturnTest : public OrderDetailTest, public ::testing::WithParamInterface<Notice> {};

TEST_P(PartnerReturnTest, BackFromThePartnerTheOrderIsPaidOnlyWhenTheServerShowsIt) {
    const Notice when = GetParam();
    const char* order = "M2016060101";
    pf::Settings::shared().set("pay.confirmTries", Value(3));
    if (when == Notice::Dropped)
        server.route("POST", "/vudadedUza/ehaoyaopay/pay_notify.jsp", peers::RouteEffect::Changes,
                     peers::Answer::text("fail"));
    auto screen = openOrder(order);
    ASSERT_EQ(barButton()->titleForState(pf::UIControlStateNormal).value_or(""), "去结算");
    ASSERT_TRUE(pf::UIEvents::tap(barButton()));
    awaitGateway(1);
    until([&] { return partnersPage() != nullptr; }, "the partner's page");
    auto page = partnersPage();
    finishAnimations();
    httplib::Client browser(gateway.baseURL());
    auto partnerConfirms = [&] { browser.Get(gateway.lastConfirmLink().substr(gateway.baseURL().size())); };
    if (when != Notice::Late) partnerConfirms();
    std::size_t alerts = alertMessages().size();
    ASSERT_TRUE(pf::visibleViewOfClass<pf::UIWebView>()->clickLink(
        qv::productServer() + "/vudadedUza/ehaoyaopay/pay_return.jsp?orderSn=" + order));
    settleNetwork();
    if (when == Notice::Late) {
        // The first ask found the order unpaid; the notice comes before the next.
        EXPECT_EQ(pf::ProgressHUD::state().status, qv::PaymentConfirmation::kPending);
        EXPECT_EQ(alertMessages().size(), alerts);
        partnerConfirms();
    }
    for (int i = 0; i < 4; ++i) {
        settleNetwork();
        pf::RunLoop::main().advance(2);
    }
    settleNetwork();
    std::vector<std::string> all = alertMessages();
    std::vector<std::string> said(all.begin() + static_cast<std::ptrdiff_t>(alerts), all.end());
    page->doClickBackAction();
    finishAnimations();
    settleNetwork();
    ASSERT_EQ(top(), screen);
    std::string title = barButton()->titleForState(pf::UIControlStateNormal).value_or("");
    if (when != Notice::Dropped) {
        EXPECT_TRUE(said.empty());
        EXPECT_EQ(title, "已支付");
        return;
    }
    EXPECT_EQ(said, std::vector<std::string>{"支付结果确认中，请稍后在“订单”中查看"});
    EXPECT_EQ(storedOrder(order)["status"], "0");
    EXPECT_EQ(title, "确认中");
    const std::size_t asked = gateway.requests().size();
    pf::UIEvents::tap(barButton());
    settleNetwork();
    EXPECT_EQ(gateway.requests().size(), asked);
}

std::string noticeName(const ::testing::TestParamInfo<Notice>& info) {
    static const char* const names[] = {"OnTime", "Late", "Dropped"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Notice, PartnerReturnTest, ::testing::Values(Notice::OnTime, Notice::Late, Notice::Dropped),
                         noticeName);

// The person paid on the partner's page, but the partner's notice did not
// reach the server, and came back without the return page: paying again, the
// partner answers that the order is paid. That is no failed step but a
// payment to confirm with the server, which knows it once the partner's
// notice, sent again, gets through.
TEST_F(OrderDetailTest, ThePartnersWordThatTheOrderIsPaidIsConfirmedWithTheServer) {
    const char* order = "M2016060101";
    pf::Settings::shared().set("pay.confirmTries", Value(3));
    pf::Settings::shared().set("payNotice.retryFirst", Value(0.05));
    pf::Settings::shared().set("payNotice.retryLongest", Value(0.05));
    server.fail("POST", "/vudadedUza/ehaoyaopay/pay_notify.jsp", peers::Fault::errorPage(503));
    auto screen = openOrder(order);
    ASSERT_TRUE(pf::UIEvents::tap(barButton()));
    awaitGateway(1);
    until([&] { return partnersPage() != nullptr; }, "the partner's page");
    finishAnimations();
    httplib::Client browser(gateway.baseURL());
    ASSERT_TRUE(browser.Get(gateway.lastConfirmLink().substr(gateway.baseURL().size())));
    partnersPage()->doClickBackAction();
    finishAnimations();
    settleNetwork();
    ASSERT_EQ(top(), screen);
    ASSERT_EQ(storedOrder(order)["status"], "0");
    ASSERT_EQ(barButton()->titleForState(pf::UIControlStateNormal).value_or(""), "去结算");

    ASSERT_TRUE(pf::UIEvents::tap(barButton()));
    awaitGateway(3);
    EXPECT_EQ(top(), screen) << "no page of the partner's refusal";
    EXPECT_EQ(pf::ProgressHUD::state().status, qv::PaymentConfirmation::kPending);
    server.clearFaults();
    until([&] { return storedOrder(order)["status"] == std::string_view("1"); }, "the partner's notice sent again");
    for (int i = 0; i < 3; ++i) {
        settleNetwork();
        pf::RunLoop::main().advance(2);
    }
    settleNetwork();
    EXPECT_EQ(barButton()->titleForState(pf::UIControlStateNormal).value_or(""), "已支付");
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(OrderDetailTest, AFailedOrRefusedPayRequestLeavesTheScreenAsItWas) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"server error", [this] { gateway.fail(peers::Fault::withStatus(500)); }},
        {"wrong token", [] { pf::Settings::shared().set("pharmacyPay.token", Value("stolen")); }},
        {"wrong key", [] { pf::Settings::shared().set("pharmacyPay.secureKey", Value("guess")); }},
    };
    for (const auto& c : cases) {
        afresh();
        gateway.clearFaults();
        c.arrange();
        std::size_t before = gateway.requests().size();
        auto screen = openOrder("M2016060101");
        screen->pay();
        awaitGateway(before + 1);
        EXPECT_EQ(top(), screen) << c.what;
        EXPECT_EQ(storedOrder("M2016060101")["status"], "0") << c.what;
    }
}

TEST_F(OrderDetailTest, AnOrderWithoutALineSendsNoPayRequest) {
    answerDetail(Value::dict({{"orderNo", "M9"}, {"status", "0"}, {"shareAmount", "8"}}), Value::array());
    auto screen = openOrder("M9");
    screen->pay();
    settleNetwork();
    EXPECT_TRUE(gateway.requests().empty());
}

TEST_F(OrderDetailTest, SignedOutTheDetailSendsNothingAndOpensTheLogin) {
    signOut();
    auto screen = std::make_shared<QVKOrderClearController>();
    screen->setValueForKey(Value("M2016060101"), "orderSn");
    push(screen);
    finishAnimations();
    settleNetwork();
    EXPECT_TRUE(requestsTo(kRest + "medicineOrder/").empty());
    EXPECT_TRUE(top()->isKindOfClass("QVKLoginCtrl"));
}

TEST_F(OrderDetailTest, ThePartnersPageLeavesOnlyForTheGatewayAndTheReturnPage) {
    std::string product = pf::Settings::shared().string("server.product");
    struct Case {
        std::string url;
        bool allowed;
    } cases[] = {{"about:blank", true},
                 {gateway.baseURL() + "/external/confirm?payNo=HP1", true},
                 {product + "/vudadedUza/ehaoyaopay/pay_return.jsp?orderSn=M1", true},
                 {product + "/vudadedUza/ehaoyaopay/pay_return.jsp", true},
                 {product + "/vudadedUza/ehaoyaopay/pay_notify.jsp", false},
                 {product + "/vudadedUza/rest/user/login/1/2", false},
                 {product + "/vudadedUza/ehaoyaopay/pay_return.jspx", false},
                 {"http://evil.example/external/pay", false},
                 {"https://127.0.0.1:" + std::to_string(gateway.port()) + "/external/x", false},
                 {"file:///etc/passwd", false}};
    for (const auto& c : cases) EXPECT_EQ(QVKwebViewController::mayOpen(c.url), c.allowed) << c.url;
}

// The orders tab open on the medicine orders, and the pay button of MO1.
std::shared_ptr<pf::UIButton> medicinePayButton(qv::QVKAdviceAndMedinceViewController& tab) {
    for (const auto& cell : tab.orderTable()->visibleCells()) {
        auto ip = tab.orderTable()->indexPathForCell(cell.get());
        if (ip && tab.currentMedicine()[static_cast<std::size_t>(ip->section)]["id"] == "MO1")
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(cell->viewWithTag(60002))) return b;
    }
    return nullptr;
}

TEST_F(OrderDetailTest, TheOrdersTabPaysThroughAScreenItNeverShows) {
    auto tab = std::make_shared<qv::QVKAdviceAndMedinceViewController>();
    push(tab);
    awaitRequests(kRest + "medicineOrder/orderList/", 1);
    auto pay = medicinePayButton(*tab);
    ASSERT_TRUE(pay);
    tab->orderAction(pay);
    awaitGateway(1);
    Value sent = peers::pharmacyFields(gateway.requests()[0].query);
    EXPECT_EQ(sent["orderSn"], "M2016060101");
    EXPECT_EQ(sent["amount"], "46.500000");
    EXPECT_EQ(sent["productName"], "复方丹参片");
    until([&] { return partnersPage() != nullptr; }, "the partner's page");
    EXPECT_TRUE(pf::contains(partnersPage()->str(), "M2016060101"));
}

TEST_F(OrderDetailTest, TheOrdersTabSaysAnAnswerWithNoOrderToPayFailed) {
    const Value info = Value::dict({{"orderNo", "M2016060101"}, {"status", "0"}, {"shareAmount", "46.5"}});
    const Value lines = Value::array({Value::dict({{"goodsName", "复方丹参片"}, {"buyAmount", "1"}})});
    auto without = [](Value d, const char* key) {
        d.removeObjectForKey(key);
        return d;
    };
    struct Case {
        const char* what;
        Value data;
    } cases[] = {
        {"no order information", Value::dict({{"orderDetail", lines}})},
        {"order information not a dictionary", Value::dict({{"orderInfo", "M2016060101"}, {"orderDetail", lines}})},
        {"no order number", Value::dict({{"orderInfo", without(info, "orderNo")}, {"orderDetail", lines}})},
        {"no amount", Value::dict({{"orderInfo", without(info, "shareAmount")}, {"orderDetail", lines}})},
        {"no line", Value::dict({{"orderInfo", info}, {"orderDetail", Value::array()}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        afresh();
        Value data = c.data;
        server.route("GET", kRest + "medicineOrder/orderDetail/{user}", peers::RouteEffect::Reads,
                     [data](const peers::RecordedRequest&) { return peers::demoOk(data); });
        const std::size_t lists = requestsTo(kRest + "medicineOrder/orderList/").size();
        const std::size_t details = requestsTo(kRest + "medicineOrder/orderDetail/").size();
        auto tab = std::make_shared<qv::QVKAdviceAndMedinceViewController>();
        push(tab);
        awaitRequests(kRest + "medicineOrder/orderList/", lists + 1);
        auto pay = medicinePayButton(*tab);
        ASSERT_TRUE(pay);
        const qvtest::SaidMark mark = qvtest::markSaid();
        tab->orderAction(pay);
        awaitRequests(kRest + "medicineOrder/orderDetail/", details + 1);
        settleNetwork();
        EXPECT_EQ(qvtest::saidSince(mark), std::vector<std::string>{"去支付跳转失败"});
        EXPECT_TRUE(gateway.requests().empty());
        EXPECT_EQ(top(), tab);
    }
}

}  // namespace
