// The merchants' stand-ins take a notice of payment only from the pay
// service itself: the consultation bill's, the hospital locked number's and
// the hospital visit's notices are refused unsigned, forged, tampered with,
// of a closed trade, of another amount or of a trade nobody made; the
// wallet's own notice of the right amount settles once, and sent again is
// acknowledged again; a second payment of what is paid goes back, once, and
// is acknowledged. The wallet's server answers
// "success" with its notice sent, held back or lost, as its fault setting
// says. The wallet and WeChat Pay pay a trade once, however often it is
// confirmed, and the merchant hears of one payment. A notice the merchant
// did not take is sent again until it does, and settles its order once; of
// two payments of one order told when the merchant is back, one settles it
// and the other goes back through its pay service.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <thread>

#include "peers/AlipayPeer.h"
#include "peers/ConsultDemo.h"
#include "peers/DemoSupport.h"
#include "peers/HospitalDemo.h"
#include "peers/HospitalServer.h"
#include "peers/PayNotices.h"
#include "peers/PharmacyPayPeer.h"
#include "peers/ShopPaymentDemo.h"
#include "peers/WeChatPayPeer.h"
#include "platform/foundation/Settings.h"
#include "tests/peers/DemoServerTest.h"

namespace {

using pf::Value;

class PayNoticesTest : public qvtest::DemoServerTest<peers::ConsultDemo> {
protected:
    PayNoticesTest() : DemoServerTest(peers::consultDemoDataFile()) {}
    void SetUp() override {
        DemoServerTest::SetUp();
        std::string error;
        ASSERT_TRUE(hospitals.load(peers::hospitalDemoDataFile(), peers::hospitalPayKeysFile(), &error)) << error;
        ASSERT_GT(hospitalServer.start(), 0);
        hospitals.install(server, hospitalServer);
    }
    void TearDown() override {
        hospitalServer.stop();
        DemoServerTest::TearDown();
    }
    std::string consultNotice(const Value& fields) {
        auto res = client->Post("/duveded/pay/notify_mob_url.jsp", peers::pharmacyForm(fields),
                                "application/x-www-form-urlencoded");
        return res ? res->body : "";
    }
    std::string hospitalNotice(const Value& fields) { return hospitals.notice("/h1001/pay/notify_url.jsp", fields); }
    // A signed unified order of a bill of 20.00 as the application sends it.
    std::string weChatOrder(const std::string& trade) const {
        const auto& settings = pf::Settings::shared();
        Value order = Value::dict({{"appid", Value(settings.string("wechat.appId"))},
                                   {"mch_id", Value(settings.string("wechatPay.mchId"))},
                                   {"nonce_str", "n0"},
                                   {"body", "咨询费用"},
                                   {"out_trade_no", Value(trade)},
                                   {"total_fee", "2000"},
                                   {"spbill_create_ip", "127.0.0.1"},
                                   {"notify_url", Value(server.baseURL() + weChatNotices)},
                                   {"trade_type", "APP"}});
        order.setObject(Value(peers::weChatSign(order, settings.string("wechatPay.apiKey"))), "sign");
        return peers::weChatXML(order);
    }
    // The demo wallets' payment password, which their servers check.
    static Value payPassword() { return Value(pf::Settings::shared().string("wallet.payPassword")); }
    static constexpr const char* weChatNotices = "/tenpay/payNotifyUrl.jsp";
    static constexpr const char* walletNotices = "/duveded/pay/notify_mob_url.jsp";
    // A notice not taken is sent again within a fifth of a second.
    static void resendSoon() {
        pf::Settings::shared().set("payNotice.retryFirst", Value(0.05));
        pf::Settings::shared().set("payNotice.retryLongest", Value(0.2));
    }
    // The wallet's face confirms the payment of the bill; the wallet's answer.
    httplib::Result payByWallet(const peers::AlipayPeer& wallet, const std::string& bill, const char* fee) {
        httplib::Client face("127.0.0.1", wallet.port());
        return face.Post("/alipay/confirm",
                         peers::pharmacyForm(Value::dict({{"out_trade_no", Value(bill)},
                                                          {"total_fee", fee},
                                                          {"subject", "咨询费用"},
                                                          {"notify_url", Value(server.baseURL() + walletNotices)},
                                                          {"pay_password", payPassword()}})),
                         "application/x-www-form-urlencoded");
    }
    // WeChat Pay: a unified order of the bill (20.00) and the face's
    // confirmation of it; WeChat Pay's answer to the confirmation.
    httplib::Result payByWeChat(const peers::WeChatPayPeer& weChatPay, const std::string& bill) {
        httplib::Client merchantInterface("127.0.0.1", weChatPay.port());
        auto ordered = merchantInterface.Post("/pay/unifiedorder", weChatOrder(bill), "application/xml");
        Value prepay = ordered ? peers::weChatXMLFields(ordered->body)["prepay_id"] : Value();
        return merchantInterface.Post(
            "/pay/confirm", peers::pharmacyForm(Value::dict({{"prepay_id", prepay}, {"pay_password", payPassword()}})),
            "application/x-www-form-urlencoded");
    }
    // The notices the merchant has heard at the page.
    std::size_t heard(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == path;
        return n;
    }
    // Whether the condition came true within ten seconds (polled).
    static bool eventually(const std::function<bool()>& condition) {
        for (int i = 0; i < 500 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return condition();
    }

    peers::HospitalServer hospitalServer;
    peers::HospitalDemo hospitals;
};

TEST_F(PayNoticesTest, OnlyTheWalletsOwnNewNoticeOfTheRightAmountIsTaken) {
    // A consultation bill of 38.00 left to pay (AO800002, 50.00 less Qel币 12).
    std::string bill = rest("POST", "orderPay/addPayList/AO800002/10001/,A,C/,38.00,12.00")["data"]["userBillId"].str();
    ASSERT_EQ(bill.size(), 22u) << "UB and twenty random digits";
    // The visit ADM1001's trade (105.00) and the seeded locked number (15.00).
    // Two trades of the visit, both asked for before either was paid.
    auto newVisitTrade = [&] {
        std::string document =
            hospitals.answer("/h1001/x", "20712", Value::dict({{"patientId", "0000123456"}, {"admId", "ADM1001"}}))
                .str();
        std::smatch m;
        return std::regex_search(document, m, std::regex("<HisTradeNo>([^<]+)</HisTradeNo>")) ? m[1].str() : "";
    };
    std::string visitTrade = newVisitTrade(), secondVisitTrade = newVisitTrade();
    ASSERT_FALSE(visitTrade.empty() || secondVisitTrade.empty());

    // The payments each merchant gave back.
    auto consultRefunds = [this] { return demo.refunds().count(); };
    auto hospitalRefunds = [this] { return hospitals.refundedTrades().size(); };
    struct Merchant {
        const char* name;
        std::string trade, fee;
        std::function<std::string(const Value&)> send;
        std::function<std::size_t()> givenBack;
    } merchants[] = {
        {"consultation bill", bill, "38.00", [this](const Value& f) { return consultNotice(f); }, consultRefunds},
        {"locked number", "HIS20261213001", "15.00", [this](const Value& f) { return hospitalNotice(f); },
         hospitalRefunds},
        {"hospital visit", visitTrade, "105.00", [this](const Value& f) { return hospitalNotice(f); }, hospitalRefunds},
    };
    peers::RsaKey forger = peers::RsaKey::generate();
    for (const Merchant& merchant : merchants) {
        SCOPED_TRACE(merchant.name);
        Value paid = Value::dict({{"notify_type", "trade_status_sync"},
                                  {"out_trade_no", Value(merchant.trade)},
                                  {"trade_no", "2026000000000001"},
                                  {"total_fee", Value(merchant.fee)},
                                  {"trade_status", "TRADE_SUCCESS"}});
        auto with = [&](const char* key, const char* value) {
            Value f = paid;
            f.setObject(Value(value), key);
            return f;
        };
        Value tampered = peers::signWalletNotice(with("total_fee", "0.01"));
        tampered.setObject(Value(merchant.fee), "total_fee");
        Value tamperedTrade = peers::signWalletNotice(paid);
        tamperedTrade.setObject(Value("UB0"), "out_trade_no");
        struct Case {
            const char* what;
            Value notice;
        } refused[] = {
            {"unsigned", paid},
            {"unsigned, sign_type only", with("sign_type", "RSA2")},
            {"forged: another key", peers::signWalletNotice(paid, forger)},
            {"forged: the amount changed after signing", tampered},
            {"forged: the trade changed after signing", tamperedTrade},
            {"closed trade", peers::signWalletNotice(with("trade_status", "TRADE_CLOSED"))},
            {"waiting trade", peers::signWalletNotice(with("trade_status", "WAIT_BUYER_PAY"))},
            {"wrong amount", peers::signWalletNotice(with("total_fee", "1.00"))},
            {"a trade nobody made", peers::signWalletNotice(with("out_trade_no", "HIS20261213002"))},
        };
        std::size_t givenBack = merchant.givenBack();
        for (const Case& c : refused) EXPECT_EQ(merchant.send(c.notice), "fail") << c.what;
        if (merchant.trade == bill) {
            EXPECT_EQ(demo.orders("10001")[1]["status"], "0") << "not paid by any of those";
        }

        Value genuine = peers::signWalletNotice(paid);
        EXPECT_EQ(merchant.send(genuine), "success") << "the wallet's own notice, after all those refused";
        EXPECT_EQ(merchant.send(genuine), "success") << "sent again: acknowledged, nothing more settled";
        EXPECT_EQ(merchant.givenBack(), givenBack);
        // A second payment of what is paid settles nothing: it goes back,
        // once, and its notice is acknowledged.
        Value second = peers::signWalletNotice(with("trade_no", "2026000000000002"));
        EXPECT_EQ(merchant.send(second), "success") << "a second payment of what is paid";
        EXPECT_EQ(merchant.send(second), "success");
        EXPECT_EQ(merchant.givenBack(), givenBack + 1);
    }
    // A second trade of the visit, paid after the first paid it, goes back too.
    Value secondTrade = peers::signWalletNotice(Value::dict({{"notify_type", "trade_status_sync"},
                                                             {"out_trade_no", Value(secondVisitTrade)},
                                                             {"trade_no", "2026000000000003"},
                                                             {"total_fee", "105.00"},
                                                             {"trade_status", "TRADE_SUCCESS"}}));
    EXPECT_EQ(hospitalNotice(secondTrade), "success");
    EXPECT_EQ(hospitals.refundedTrades().back(), "2026000000000003");
    // Paid once, and only by the genuine notice: the Qel币 taken once, one
    // registration of the locked number.
    EXPECT_EQ(demo.orders("10001")[1]["status"], "1");
    EXPECT_EQ(demo.wallet("10001")["coin"], "0.00");
    std::string registrations = hospitals.answer("/h1001/x", "20206", Value::dict({{"patientId", "0000123456"}})).str();
    EXPECT_TRUE(pf::contains(registrations, "<registerId>REG101</registerId>")) << registrations;
    EXPECT_FALSE(pf::contains(registrations, "<registerId>REG102</registerId>")) << registrations;
}

TEST_F(PayNoticesTest, TheWalletsNineThousandNeedNotWaitForItsNotice) {
    peers::AlipayPeer wallet;
    ASSERT_GT(wallet.start(), 0);
    httplib::Client face("127.0.0.1", wallet.port());
    const std::string notifyPath = "/duveded/pay/notify_mob_url.jsp";
    auto noticesHeard = [&] {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == notifyPath;
        return n;
    };
    // The wallet's face confirms the bill; the wallet's answer, and how many
    // notices the merchant had heard by then.
    auto confirm = [&](const std::string& bill) {
        auto res = face.Post("/alipay/confirm",
                             peers::pharmacyForm(Value::dict({{"out_trade_no", Value(bill)},
                                                              {"total_fee", "38.00"},
                                                              {"subject", "咨询费用"},
                                                              {"notify_url", Value(server.baseURL() + notifyPath)},
                                                              {"pay_password", payPassword()}})),
                             "application/x-www-form-urlencoded");
        return std::make_pair(res ? res->body : std::string(), noticesHeard());
    };
    auto newBill = [&] {
        return rest("POST", "orderPay/addPayList/AO800002/10001/,A,C/,38.00,12.00")["data"]["userBillId"].str();
    };
    pf::Settings::shared().set("alipay.noticeDelay", Value(1));

    // Lost: "success" all the same, and the merchant never hears.
    pf::Settings::shared().set("alipay.noticeFault", Value("dropped"));
    EXPECT_EQ(confirm(newBill()), std::make_pair(std::string("success"), std::size_t{0}));
    EXPECT_FALSE(server.waitForRequests(server.requests().size() + 1, 1.5));
    EXPECT_EQ(demo.orders("10001")[1]["status"], "0");

    // Late: "success" before the merchant heard, then the signed notice.
    pf::Settings::shared().set("alipay.noticeFault", Value("late"));
    EXPECT_EQ(confirm(newBill()), std::make_pair(std::string("success"), std::size_t{0}));
    // A notice is recorded as it arrives, before the merchant has taken it:
    // the wait is for the order paid.
    for (int i = 0; i < 50 && demo.orders("10001")[1]["status"] != "1"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(noticesHeard(), 1u);
    EXPECT_EQ(demo.orders("10001")[1]["status"], "1");
    pf::Settings::shared().set("alipay.noticeFault", Value(""));
}

TEST_F(PayNoticesTest, ThePayServicesPayATradeOnce) {
    peers::AlipayPeer wallet;
    peers::WeChatPayPeer weChatPay;
    ASSERT_GT(wallet.start(), 0);
    ASSERT_GT(weChatPay.start(), 0);
    auto newBill = [&] {
        return rest("POST", "orderPay/addPayList/AO800002/10001/,A,C/,38.00,12.00")["data"]["userBillId"].str();
    };
    auto form = [](const Value& fields) { return peers::pharmacyForm(fields); };
    auto heard = [&](const std::string& path) {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == path;
        return n;
    };

    // The wallet: the face's confirmation, twice for the same trade.
    const std::string walletNotices = "/duveded/pay/notify_mob_url.jsp";
    std::string bill = newBill();
    httplib::Client face("127.0.0.1", wallet.port());
    auto walletConfirm = [&] {
        return face.Post("/alipay/confirm",
                         form(Value::dict({{"out_trade_no", Value(bill)},
                                           {"total_fee", "38.00"},
                                           {"subject", "咨询费用"},
                                           {"notify_url", Value(server.baseURL() + walletNotices)},
                                           {"pay_password", payPassword()}})),
                         "application/x-www-form-urlencoded");
    };
    // WeChat Pay: a unified order of a bill, and the face's confirmation.
    httplib::Client merchantInterface("127.0.0.1", weChatPay.port());
    auto unifiedOrder = [&](const std::string& trade) {
        auto res = merchantInterface.Post("/pay/unifiedorder", weChatOrder(trade), "application/xml");
        return res ? peers::weChatXMLFields(res->body) : Value();
    };
    auto weChatConfirm = [&](const Value& answer) {
        return merchantInterface.Post(
            "/pay/confirm", form(Value::dict({{"prepay_id", answer["prepay_id"]}, {"pay_password", payPassword()}})),
            "application/x-www-form-urlencoded");
    };

    struct Case {
        const char* service;
        std::function<httplib::Result()> confirmAgain;
        int refusedStatus;
        std::string refusal, noticePath;
    };
    // Two prepay ids of one trade (the second asked before the first was
    // paid), each confirmed, and the first confirmed again.
    std::string weChatBill = rest("POST", "orderPay/addPayList/AO800007/10001/,A/,20.00")["data"]["userBillId"].str();
    Value first = unifiedOrder(weChatBill), second = unifiedOrder(weChatBill);
    ASSERT_EQ(first["result_code"], "SUCCESS");
    ASSERT_EQ(second["result_code"], "SUCCESS");

    auto paid = walletConfirm();
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->body, "success");
    auto paidByWeChat = weChatConfirm(first);
    ASSERT_TRUE(paidByWeChat);
    EXPECT_EQ(paidByWeChat->body, "SUCCESS");
    Case cases[] = {
        {"wallet, the same trade", walletConfirm, 409, "TRADE_HAS_SUCCESS", walletNotices},
        {"WeChat Pay, the same prepay id", [&] { return weChatConfirm(first); }, 409, "ORDERPAID",
         "/tenpay/payNotifyUrl.jsp"},
        {"WeChat Pay, another prepay id of the trade", [&] { return weChatConfirm(second); }, 409, "ORDERPAID",
         "/tenpay/payNotifyUrl.jsp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        auto again = c.confirmAgain();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, c.refusedStatus);
        EXPECT_EQ(again->body, c.refusal);
        EXPECT_EQ(heard(c.noticePath), 1u) << "one notice: one payment";
    }
    // A paid trade is not ordered again, and the bills are paid once.
    EXPECT_EQ(unifiedOrder(weChatBill)["return_msg"], "该订单已支付");
    for (const Value& b : demo.bills().arrayValue()) {
        if (b["userBillId"] == std::string_view(bill) || b["userBillId"] == std::string_view(weChatBill)) {
            EXPECT_TRUE(b["paid"].boolValue()) << b["userBillId"].str();
        }
    }
}

TEST_F(PayNoticesTest, ANoticeNotTakenIsSentAgainUntilTakenAndSettlesOnce) {
    auto& settings = pf::Settings::shared();
    resendSoon();
    peers::AlipayPeer wallet;
    peers::WeChatPayPeer weChatPay;
    peers::PharmacyPayPeer gateway;
    ASSERT_GT(wallet.start(), 0);
    ASSERT_GT(weChatPay.start(), 0);
    ASSERT_GT(gateway.start(), 0);
    peers::ShopPaymentDemo shop(demo);
    shop.install(server);
    auto form = [](const Value& fields) { return peers::pharmacyForm(fields); };
    auto consultPaid = [&](const char* orderId) {
        Value orders = demo.orders("10001");
        for (const Value& o : orders.arrayValue())
            if (o["id"] == std::string_view(orderId)) return o["status"] == std::string_view("1");
        return false;
    };

    // The wallet's face confirms a consultation bill of 38.00.
    const std::string walletPage = walletNotices;
    auto walletPays = [&] {
        auto paid = payByWallet(
            wallet, rest("POST", "orderPay/addPayList/AO800002/10001/,A,C/,38.00,12.00")["data"]["userBillId"].str(),
            "38.00");
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->status, 502) << "paid, the merchant not told yet";
    };
    // WeChat Pay: a unified order of a bill of 20.00, and its confirmation.
    auto weChatPays = [&] {
        auto paid = payByWeChat(
            weChatPay, rest("POST", "orderPay/addPayList/AO800007/10001/,A/,20.00")["data"]["userBillId"].str());
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->status, 502) << "paid, the merchant's answer lost";
    };
    // The pharmacy partner: the medicine order's pay request of 46.50, and
    // the link of its page followed.
    const std::string pharmacyPage = "/vudadedUza/ehaoyaopay/pay_notify.jsp";
    auto payAtPartner = [&] {
        Value f = Value::dict({{"amount", "46.500000"},
                               {"channelKey", "alipay"},
                               {"channelName", "支付宝"},
                               {"notifyUrl", Value(server.baseURL() + pharmacyPage)},
                               {"orderDesc", "药品"},
                               {"orderSn", "M2016060101"},
                               {"orderSource", Value(settings.string("pharmacyPay.orderSource"))},
                               {"payEndTime", "2099-01-01 00:00:00"},
                               {"payModel", "2"},
                               {"payType", "1"},
                               {"productName", "复方丹参片"},
                               {"quantity", "2"},
                               {"returnUrl", Value(server.baseURL() + "/vudadedUza/ehaoyaopay/pay_return.jsp")},
                               {"token", Value(settings.string("pharmacyPay.token"))},
                               {"uuid", Value(settings.string("pharmacyPay.uuid"))}});
        f.setObject(Value(peers::pharmacySign(f, settings.string("pharmacyPay.secureKey"))), "sign");
        httplib::Client browser("127.0.0.1", gateway.port());
        auto page = browser.Post("/external/pay?" + form(f), "", "application/x-www-form-urlencoded");
        ASSERT_TRUE(page);
        ASSERT_EQ(page->status, 200) << page->body;
        auto paid = browser.Get(gateway.lastConfirmLink().substr(gateway.baseURL().size()));
        ASSERT_TRUE(paid);
        EXPECT_EQ(paid->status, 200);
        EXPECT_TRUE(pf::contains(paid->body, "支付成功")) << "the payment is made; its notice follows";
    };
    auto medicinePaid = [&] {
        Value order;
        demo.changeMedicineOrder("", "", "M2016060101", [&](Value& o) { order = o; });
        return order["status"] == std::string_view("1");
    };

    struct Case {
        const char* what;
        const peers::VendorPeer& service;
        std::string page;
        peers::Fault fault;
        std::function<void()> pay;
        std::function<bool()> settled;
    } cases[] = {
        {"the wallet; the notice page fails", wallet, walletPage, peers::Fault::errorPage(503), walletPays,
         [&] { return consultPaid("AO800002"); }},
        {"WeChat Pay; the merchant settles, its answer is lost", weChatPay, weChatNotices,
         peers::Fault::withStatus(500), weChatPays, [&] { return consultPaid("AO800007"); }},
        {"the pharmacy partner; the connection closes", gateway, pharmacyPage, peers::Fault::closeConnection(),
         payAtPartner, medicinePaid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.fail("POST", c.page, c.fault);
        c.pay();
        // Sent again while the merchant still does not take it.
        EXPECT_TRUE(eventually([&] { return heard(c.page) >= 3; }));
        EXPECT_GT(c.service.noticesWaiting(), 0u);
        server.clearFaults();
        EXPECT_TRUE(eventually([&] { return c.service.noticesWaiting() == 0; })) << "taken at last";
        EXPECT_TRUE(c.settled());
    }
    // Settled once: the Qel币 of the wallet's bill taken once.
    EXPECT_EQ(demo.wallet("10001")["coin"], "0.00");
}

TEST_F(PayNoticesTest, ASecondPaymentOfAnOrderPaidMeanwhileIsRefundedAndAcknowledged) {
    resendSoon();
    peers::AlipayPeer wallet;
    peers::WeChatPayPeer weChatPay;
    ASSERT_GT(wallet.start(), 0);
    ASSERT_GT(weChatPay.start(), 0);
    demo.refundThrough("alipay", [&](const std::string& trade, std::int64_t fen) { wallet.refund(trade, fen); });
    demo.refundThrough("wechat", [&](const std::string& trade, std::int64_t fen) { weChatPay.refund(trade, fen); });
    const std::string walletPage = walletNotices;
    auto bill = [&](const std::string& split) { return rest("POST", split)["data"]["userBillId"].str(); };
    auto paidUntold = [](const httplib::Result& paid) { return paid && paid->status == 502; };

    // The merchant's notice pages fail while every payment is made: the
    // order's wait ended, so it was paid again, each time with a new bill.
    server.fail("POST", walletPage, peers::Fault::errorPage(503));
    server.fail("POST", weChatNotices, peers::Fault::errorPage(503));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(paidUntold(payByWallet(wallet, bill("orderPay/addPayList/AO800002/10001/,A/,50.00"), "50.00")));
    EXPECT_TRUE(paidUntold(payByWallet(wallet, bill("orderPay/addPayList/AO800007/10001/,A/,20.00"), "20.00")));
    EXPECT_TRUE(paidUntold(payByWeChat(weChatPay, bill("orderPay/addPayList/AO800007/10001/,A/,20.00"))));
    EXPECT_TRUE(eventually([&] { return heard(walletPage) >= 6 && heard(weChatNotices) >= 2; }));

    // The merchant is back: one payment of each order settles it, the other
    // goes back, and every notice is acknowledged.
    server.clearFaults();
    EXPECT_TRUE(eventually([&] { return wallet.noticesWaiting() == 0 && weChatPay.noticesWaiting() == 0; }))
        << "every notice taken at last";
    // Each payment as its pay service told it: the service's number of it,
    // whether the service gave it back, the bill and the amount.
    struct Payment {
        std::string number;
        bool refunded;
        std::string bill, fee;
    };
    std::vector<Payment> payments;
    for (const auto& r : server.requests()) {
        if (r.path == walletPage) {
            Value f = peers::pharmacyFields(r.body);
            payments.push_back({f["trade_no"].str(), wallet.refunded(f["trade_no"].str()), f["out_trade_no"].str(),
                                f["total_fee"].str()});
        } else if (r.path == weChatNotices) {
            Value f = peers::weChatXMLFields(r.body);
            payments.push_back({f["transaction_id"].str(), weChatPay.refunded(f["transaction_id"].str()),
                                f["out_trade_no"].str(), peers::yuan(std::stoll(f["total_fee"].str()))});
        }
    }
    std::map<std::string, Payment> byNumber;
    for (const auto& p : payments) byNumber[p.number] = p;
    ASSERT_EQ(byNumber.size(), 4u) << "four payments";
    for (const char* order : {"AO800002", "AO800007"}) {
        SCOPED_TRACE(order);
        std::size_t refunded = 0, kept = 0;
        for (const auto& [number, p] : byNumber) {
            Value b;
            for (const Value& each : demo.bills().arrayValue())
                if (each["userBillId"] == std::string_view(p.bill)) b = each;
            if (!(b["orderId"] == std::string_view(order))) continue;
            (p.refunded ? refunded : kept) += 1;
        }
        EXPECT_EQ(kept, 1u);
        EXPECT_EQ(refunded, 1u);
        Value listed;
        for (const Value& o : demo.orders("10001").arrayValue())
            if (o["id"] == std::string_view(order)) listed = o;
        EXPECT_EQ(listed["status"], "1");
        // The order's detail says the second payment went back.
        Value detail = rest("GET", "order/orderDetail/" + listed["order_no"].str())["data"];
        ASSERT_EQ(detail["refunds"].count(), 1u);
        EXPECT_EQ(detail["refunds"][0]["amount"], std::string(order) == "AO800002" ? "50.00" : "20.00");
    }
    EXPECT_EQ(demo.refunds().count(), 2u) << "one refund for each second payment, however often told";
}

}  // namespace
