// WeChat Pay of a consultation order against the merchant interface's
// stand-in: the signed unified order as one-line XML, the checks on its
// answer, the signed pay request handed to the WeChat library, the WeChat
// application's face confirming the payment, whose notice marks the order
// paid on the product server.
#include <gtest/gtest.h>
#include <httplib.h>

#include "core/XMLDictionary.h"
#include "orders/QVKAdviceOrderViewController.h"
#include "orders/WeChatPayment.h"
#include "peers/PayNotices.h"
#include "peers/WeChatPayPeer.h"
#include "platform/device/CallJournal.h"
#include "platform/device/NetworkInterfaces.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/sdk/WeChatFace.h"
#include "platform/sdk/WeChatSDK.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "tests/orders/OrdersTest.h"

namespace {

using pf::Value;
using qv::WeChatPayment;
using qvtest::kRest;

// Expected signatures are built here from a string written out by hand, so genSign is compared
// with an independent digest and not with its own output.
std::string upperMD5(const std::string& text) { return pf::uppercase(pf::md5Hex(text)); }

// Runs the merchant interface beside the product server that OrdersTest provides. A test starts a
// payment, then reads what went out: unified orders from the merchant's recorded requests, pay
// requests from the call journal.
class WeChatPaymentTest : public qvtest::OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // The merchant starts before configure(), which writes its base URL into the settings. A
        // failed ASSERT here ends SetUp, and gtest then skips the test body.
        ASSERT_GT(merchant.start(), 0);
        configure();
    }
    void TearDown() override {
        // The face is a process-wide switch. Turning it off here keeps a test that enabled it from
        // changing how sendReq behaves in the next one.
        pf::WeChatFace::setEnabled(false);
        merchant.stop();
        OrdersTest::TearDown();
    }
    void configure() {
        pf::Settings::shared().set("wechatPay.base", Value(merchant.baseURL()));
        pf::WeChatSDK::registerApp(pf::Settings::shared().string("wechat.appId"), "wx_pay");
        // The flag marks IPv4. en0 carries an IPv6 and an IPv4 address and loopback comes first,
        // so picking the first entry, or the first of en0, would give the wrong spbill_create_ip.
        pf::NetworkInterfaces::setAddresses_forTesting(std::vector<pf::NetworkAddress>{
            {"lo0", true, "127.0.0.1"}, {"en0", false, "fe80::1"}, {"en0", true, "192.168.1.23"}});
    }
    static std::string key() { return pf::Settings::shared().string("wechatPay.apiKey"); }
    // The unified orders the merchant interface received, as fields.
    std::vector<Value> unifiedOrders() const {
        // Parsed afresh from the recorded requests in order of arrival, so index 0 is the first
        // order and back() the latest. Other paths, such as /pay/confirm, are passed over.
        std::vector<Value> out;
        for (const auto& r : merchant.requests())
            if (r.path == "/pay/unifiedorder") out.push_back(peers::weChatXMLFields(r.body));
        return out;
    }
    // n is the total since the test began, not the number of new orders, so callers pass a running
    // count. The request's arrival says nothing about its answer, hence the settling afterwards,
    // before alerts, the overlay or sendReq are looked at.
    void awaitUnifiedOrders(std::size_t n) {
        until([&] { return unifiedOrders().size() >= n; }, "the unified order");
        settleNetwork();
        finishAnimations();
    }
    static std::vector<pf::CallRecord> payRequests() { return pf::CallJournal::shared().entries("WeChatSDK"); }
    static std::size_t sentPayRequests() {
        std::size_t n = 0;
        // The journal may hold other WeChatSDK calls, so only sendReq is counted; the comparison
        // adds 1 or 0.
        for (const auto& e : payRequests()) n += e.call == "sendReq";
        return n;
    }
    // Opens the order, turns Qel币 on (12 of 50) and records the split.
    std::shared_ptr<qv::QVKAdviceOrderViewController> splitOrder() {
        auto s = std::make_shared<qv::QVKAdviceOrderViewController>();
        s->setValueForKey(Value("AO800002"), "orderId");
        s->setValueForKey(Value("2"), "adviceType");
        s->setValueForKey(Value("0"), "payStatus");
        // Taken before the screen opens, so that the wait at the end is for one split more than
        // there was, whatever the test did earlier.
        std::size_t splits = requestsTo(kRest + "orderPay/addPayList/").size();
        push(s);
        // The tap comes only after the order's detail has been asked for, since the screen works
        // from the order it loaded.
        awaitRequests(kRest + "order/orderDetail/", 1);
        s->selectAction();
        EXPECT_TRUE(pf::UIEvents::tap(s->bottomView()->viewWithTag(30003)));
        awaitRequests(kRest + "orderPay/addPayList/", splits + 1);
        return s;
    }

    // gtest builds a new fixture object for each test, so the recorded requests start empty and
    // counts can begin at 1.
    peers::WeChatPayPeer merchant;
};

TEST_F(WeChatPaymentTest, SignaturesSortTheNamesAndEndWithTheKey) {
    // The names are given out of order and a sign field is included, so the expected string holds
    // only if genSign sorts by name and leaves sign out.
    Value order = Value::dict({{"trade_type", "APP"},
                               {"appid", "wx1"},
                               {"total_fee", "29"},
                               {"mch_id", "1403218857"},
                               {"nonce_str", "n"},
                               {"body", "b"},
                               {"spbill_create_ip", "127.0.0.1"},
                               {"out_trade_no", "UB1"},
                               {"notify_url", "http://h/tenpay/payNotifyUrl.jsp"},
                               {"sign", "left out"}});
    // nonce_str sorts before notify_url because n comes before t at the third letter. Values go in
    // as they are, with the URL's slashes unescaped, and the key follows the last field rather
    // than being sorted among them.
    EXPECT_EQ(WeChatPayment::genSign(order),
              upperMD5("appid=wx1&body=b&mch_id=1403218857&nonce_str=n&notify_url=http://h/tenpay/payNotifyUrl.jsp"
                       "&out_trade_no=UB1&spbill_create_ip=127.0.0.1&total_fee=29&trade_type=APP&key=" +
                       key()));
    Value pay = Value::dict({{"timestamp", "1"},
                             {"prepayid", "p"},
                             {"partnerid", "m"},
                             {"package", "Sign=WXPay"},
                             {"noncestr", ""},
                             {"appid", "wx1"}});
    // An empty value still takes part, as "noncestr=", and the equals sign inside the package
    // value is left alone.
    EXPECT_EQ(WeChatPayment::genSign(pay),
              upperMD5("appid=wx1&noncestr=&package=Sign=WXPay&partnerid=m&prepayid=p&timestamp=1&key=" + key()));
    // MD5() gives lowercase hex; the uppercase form belongs to genSign.
    EXPECT_EQ(WeChatPayment::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");

    std::string a = WeChatPayment::randomStrWithNum(16), b = WeChatPayment::randomStrWithNum(16);
    EXPECT_EQ(a.size(), 16u);
    // Two draws of 16 characters from 62 symbols practically never coincide, so equal strings
    // would mean the generator repeats itself.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos);
}

TEST_F(WeChatPaymentTest, TheXMLDictionaryIsOneEscapedLineAndReadsBack) {
    // The body holds the five characters XML reserves, so each escape is exercised once.
    Value fields = Value::dict({{"body", "a&b<c>d\"e'f"}, {"total_fee", "29"}});
    std::string xml = qv::xmlStringWithDictionary(fields);
    EXPECT_EQ(xml, "<xml><body>a&amp;b&lt;c&gt;d&quot;e&apos;f</body><total_fee>29</total_fee></xml>");
    EXPECT_EQ(qv::dictionaryWithXMLString(xml), fields);
    // Whitespace between elements is dropped, and CDATA text is taken literally, so the bare <
    // inside it does not open a tag.
    EXPECT_EQ(qv::dictionaryWithXMLString("<xml>\n <a><![CDATA[x<y]]></a>\n</xml>"), Value::dict({{"a", "x<y"}}));
    // Nil tells text that cannot be parsed from a document that merely has no fields.
    EXPECT_TRUE(qv::dictionaryWithXMLString("not xml").isNil());
    // An outside document's entities are not expanded.
    EXPECT_EQ(qv::dictionaryWithXMLString("<!DOCTYPE x [<!ENTITY e \"boom\">]><xml><a>&e;</a></xml>")["a"], "");
}

TEST_F(WeChatPaymentTest, AmountsGoInWholeFenUnderEachSplitsBill) {
    // In binary floating point 0.29 * 100 is 28.999999999999996, and 0.57 and 1.15 also land just
    // under 57 and 115. Cutting off the fraction would charge 28, 56 and 114 fen.
    struct Case {
        const char* yuan;
        const char* fee;
    } cases[] = {{"0.29", "29"}, {"0.57", "57"}, {"1.15", "115"}, {"12.34", "1234"}};
    auto payment = std::make_shared<WeChatPayment>();
    std::size_t n = 0;
    for (const auto& c : cases) {
        // The bill number is made from the fee, "UB29" for 0.29, so each order can be told apart
        // at the merchant.
        payment->wxPayGetPrepayID(*qv::fenFromYuan(Value(c.yuan)), std::string("UB") + c.fee, "consult:9");
        awaitUnifiedOrders(++n);
        Value sent = unifiedOrders().back();
        EXPECT_EQ(sent["total_fee"], c.fee) << c.yuan;
        // The payment is given fen only, so the yuan in the text is worked back from it: 29
        // becomes 0.29, with the leading zero kept.
        EXPECT_EQ(sent["body"].str(), std::string("Qelvora咨询费用：") + c.yuan + "元");
        EXPECT_EQ(sent["out_trade_no"].str(), std::string("UB") + c.fee);
        // The received fields include the sign itself; they can be signed again as they stand
        // because genSign skips that field.
        EXPECT_EQ(sent["sign"].str(), WeChatPayment::genSign(sent));
    }
    auto orders = unifiedOrders();
    EXPECT_NE(orders[0]["nonce_str"], orders[1]["nonce_str"]);
    EXPECT_EQ(orders[0]["spbill_create_ip"], "192.168.1.23");  // the last IPv4 address of en0
    EXPECT_EQ(orders[0]["trade_type"], "APP");
    EXPECT_EQ(orders[0]["notify_url"].str(), server.baseURL() + "/tenpay/payNotifyUrl.jsp");
    EXPECT_EQ(orders[0]["mch_id"].str(), pf::Settings::shared().string("wechatPay.mchId"));
    for (const auto& r : merchant.requests()) {
        EXPECT_EQ(r.header("Content-Type"), "application/xml");
        EXPECT_EQ(r.header("Accept"), "application/xml");
        EXPECT_EQ(r.body.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(r.body.find(key()), std::string::npos);  // the key signs, it never travels
    }

    // Now en0 has no IPv4 address and en1 has one. The address of another interface is not used in
    // its place; the result falls back to loopback, as it does for an empty list.
    pf::NetworkInterfaces::setAddresses_forTesting(
        std::vector<pf::NetworkAddress>{{"en0", false, "fe80::1"}, {"en1", true, "10.0.0.2"}});
    EXPECT_EQ(WeChatPayment::getCurrentIPString(), "127.0.0.1");
    pf::NetworkInterfaces::setAddresses_forTesting(std::vector<pf::NetworkAddress>{});
    EXPECT_EQ(WeChatPayment::getCurrentIPString(), "127.0.0.1");
}

TEST_F(WeChatPaymentTest, AnAnswerThatIsNotAnAcceptanceByTheMerchantIsARefusal) {
    // One recorded split serves the four attempts below, since a refused payment leaves the screen
    // able to try again.
    auto s = splitOrder();
    struct Case {
        const char* what;
        std::function<void()> script;
        std::string alert;
    } cases[] = {
        {"refused", [&] { merchant.refuse("商户号不存在"); }, "商户号不存在"},
        {"signed with another key", [&] { merchant.signAnswersWith("another key"); }, "网络异常"},
        {"garbage", [&] { merchant.fail(peers::Fault::garbage()); }, "网络异常"},
        // A failed exchange shows the answer's own text.
        {"status",
         [&] {
             // Both are needed: the fault sets the status and the refusal supplies the body. On a
             // failed status the body is shown unparsed, so the alert is the whole XML and not
             // just its return_msg.
             merchant.fail(peers::Fault::withStatus(503));
             merchant.refuse("系统繁忙");
         },
         "<xml><return_code>FAIL</return_code><return_msg>系统繁忙</return_msg></xml>"},
    };
    std::size_t n = 0;
    for (const auto& c : cases) {
        c.script();
        s->handlePayMethod(2);
        awaitUnifiedOrders(++n);
        // Alerts pile up over the cases, so only the latest belongs to this one.
        EXPECT_EQ(alertMessages().back(), c.alert) << c.what;
        EXPECT_FALSE(pf::ProgressHUD::isVisible()) << c.what;
        // The count is never reset, so it must stay at zero through the whole loop: no pay request
        // may follow an answer that was not accepted.
        EXPECT_EQ(sentPayRequests(), 0u) << c.what;
        // Undoes whatever the case's script set, so the next case starts from a merchant that
        // accepts and signs with the right key.
        merchant.refuse("");
        merchant.signAnswersWith(key());
        merchant.clearFaults();
    }
    // The merchant interface checks what it is sent.
    httplib::Client raw("127.0.0.1", merchant.port());
    // Starts from an order the application really signed and changes only the amount. The old sign
    // no longer covers the fields, so the refusal can only come from the signature check.
    Value forged = unifiedOrders().back();
    forged.setObject(Value("1"), "total_fee");
    auto answer = raw.Post("/pay/unifiedorder", peers::weChatXML(forged), "application/xml");
    ASSERT_TRUE(answer);
    EXPECT_EQ(peers::weChatXMLFields(answer->body)["return_msg"], "签名错误");
}

TEST_F(WeChatPaymentTest, ThePayRequestGoesSignedAndTheConfirmedPaymentPaysTheOrder) {
    // Ties the merchant to the product server's own bills: number and amount are checked there.
    // This also makes the second attempt at the end of the test come back as already paid.
    merchant.checkOrders(
        [this](const std::string& bill, std::int64_t fen) { return demo.payableBillRefusal(bill, fen); });
    pf::WeChatFace::setEnabled(true);
    auto s = splitOrder();
    finishAnimations();
    ASSERT_TRUE(pf::Inspector::viewWithText("支付宝支付")) << "the pay sheet";
    ASSERT_TRUE(pf::UIEvents::tapText("微信支付"));
    awaitUnifiedOrders(1);
    Value order = unifiedOrders()[0];
    // Qel币 covers 12 of the 50 yuan, which leaves 38.00 for WeChat Pay, or 3800 fen.
    EXPECT_EQ(order["total_fee"], "3800");
    EXPECT_EQ(order["out_trade_no"].str(), lastBill());
    EXPECT_FALSE(pf::ProgressHUD::isVisible());

    ASSERT_EQ(sentPayRequests(), 1u);
    Value req = pf::CallJournal::shared().last("WeChatSDK", "sendReq").args;
    EXPECT_EQ(req["appId"], order["appid"]);
    EXPECT_EQ(req["partnerId"], order["mch_id"]);
    EXPECT_EQ(req["package"], "Sign=WXPay");
    EXPECT_EQ(req["prepayId"].str().substr(0, 2), "wx");
    EXPECT_NE(req["nonceStr"], order["nonce_str"]);
    // The signature is made over lowercase names such as partnerid, while the journal records the
    // request's own field names, so they are mapped back here. The timestamp is a number in the
    // request and must be signed as text.
    EXPECT_EQ(req["sign"].str(), WeChatPayment::genSign(Value::dict({{"appid", req["appId"]},
                                                                     {"partnerid", req["partnerId"]},
                                                                     {"prepayid", req["prepayId"]},
                                                                     {"package", req["package"]},
                                                                     {"noncestr", req["nonceStr"]},
                                                                     {"timestamp", req["timeStamp"].stringValue()}})));

    // The product server takes only WeChat Pay's signed notice.
    httplib::Client payService("127.0.0.1", server.port());
    // Bill and amount are right and only the sign is absent, so a notice is not believed for its
    // contents alone.
    Value unsigned_ =
        Value::dict({{"out_trade_no", Value(lastBill())}, {"total_fee", "3800"}, {"result_code", "SUCCESS"}});
    auto refused = payService.Post("/tenpay/payNotifyUrl.jsp", peers::weChatXML(unsigned_), "application/xml");
    ASSERT_TRUE(refused);
    EXPECT_EQ(peers::weChatXMLFields(refused->body)["return_code"], "FAIL");

    // The WeChat application's face: the user confirms; WeChat Pay tells the
    // product server, and the face returns to the application.
    until([] { return pf::WeChatFace::window() != nullptr; }, "the WeChat face");
    EXPECT_TRUE(pf::Inspector::viewWithText("微信支付"));
    // The face shows what will be paid before it takes the confirmation.
    until([] { return pf::Inspector::viewWithText("Qelvora咨询费用：38.00元") != nullptr; }, "the order on the face");
    EXPECT_TRUE(pf::Inspector::viewWithText("￥38.00"));
    // The payment password, then a double tap: the second, while WeChat Pay
    // answers, confirms nothing more.
    ASSERT_TRUE(qvtest::typePaymentPassword());
    // The button is held on to so that both taps reach the same object, even if the face changes
    // after the first.
    auto confirm = pf::Inspector::buttonWithTitle("确认支付");
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(pf::UIEvents::tap(confirm));
    pf::UIEvents::tap(confirm);
    until([] { return !pf::WeChatFace::window(); }, "the return to the application");
    // A second confirmation would still be on its way when the face closes; settling first lets it
    // be counted.
    settleNetwork();
    std::size_t confirmations = 0;
    for (const auto& r : merchant.requests()) confirmations += r.path == "/pay/confirm";
    EXPECT_EQ(confirmations, 1u);
    EXPECT_EQ(demo.orders("10001")[1]["status_desc"], "已缴费");
    // The application delegate hands the pay response to the screen, which
    // asks the server, says paid and shows the order as it read it.
    s->performSelector("confirmPayment");
    // The second load: the first came when the screen opened, this one follows the confirmed
    // payment.
    awaitRequests(kRest + "order/orderDetail/", 2);
    settleNetwork();
    EXPECT_EQ(alertMessages().back(), "亲，您已支付成功！");
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("申请退费"));

    // The bill is paid: WeChat Pay is not asked to take it again.
    s->handlePayMethod(2);
    awaitUnifiedOrders(2);
    EXPECT_EQ(alertMessages().back(), "该订单已支付");
}

// The application's side of the WeChat application's return: the pay
// responses' codes, and a paid one handed to the order screen as the
// application delegate hands it.
struct PayReturns : pf::UIApplicationDelegate, pf::WeChatSDKDelegate {
    // Codes are kept in order of arrival, failures included, so comparing the whole list also
    // proves that just one response came.
    std::vector<int> codes;
    // Weak, so the delegate does not keep the screen alive; once the screen is gone a response is
    // recorded and handed to no one.
    std::weak_ptr<pf::UIViewController> screen;
    // Passes itself as the WeChat delegate, so a return URL handled by the library comes back
    // through onResp.
    bool applicationOpenURL(pf::UIApplication&, const std::string& url, const std::string&, const Value&) override {
        return pf::WeChatSDK::handleOpenURL(url, this);
    }
    void onResp(const pf::WeChatBaseResp& resp) override {
        codes.push_back(resp.errCode);
        if (auto s = screen.lock(); s && resp.errCode == pf::WeChatSuccess) s->performSelector("confirmPayment");
    }
};

TEST_F(WeChatPaymentTest, APaidOrderWhoseNoticeWasMissedIsBeingConfirmedNeverFailed) {
    merchant.checkOrders(
        [this](const std::string& bill, std::int64_t fen) { return demo.payableBillRefusal(bill, fen); });
    pf::WeChatFace::setEnabled(true);
    // Limits how often the server is asked, so that the confirmation can run out within the test.
    pf::Settings::shared().set("pay.confirmTries", Value(3));
    auto returns = std::make_shared<PayReturns>();
    pf::UIApplication::sharedApplication()->setDelegate(returns);
    // The product server misses WeChat Pay's notice.
    server.fail("POST", "/tenpay/payNotifyUrl.jsp", peers::Fault::closeConnection());

    auto s = splitOrder();
    returns->screen = s;
    finishAnimations();
    ASSERT_TRUE(pf::UIEvents::tapText("微信支付"));
    awaitUnifiedOrders(1);
    until([] { return pf::WeChatFace::window() != nullptr; }, "the WeChat face");
    until([] { return pf::Inspector::viewWithText("Qelvora咨询费用：38.00元") != nullptr; }, "the order on the face");
    ASSERT_TRUE(qvtest::typePaymentPassword());
    ASSERT_TRUE(pf::UIEvents::tapText("确认支付"));
    until([] { return !pf::WeChatFace::window(); }, "the return to the application");
    settleNetwork();
    EXPECT_EQ(returns->codes, std::vector<int>{pf::WeChatSuccess}) << "the user has paid";

    // Being confirmed: nothing said yet, and the order is not offered again.
    auto payButton = [&] { return std::dynamic_pointer_cast<pf::UIButton>(s->bottomView()->viewWithTag(30003)); };
    EXPECT_EQ(pf::ProgressHUD::state().status, qv::PaymentConfirmation::kPending);
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(payButton()->titleForState(pf::UIControlStateNormal), "确认中");
    const std::size_t splits = requestsTo(kRest + "orderPay/addPayList/").size();
    pf::UIEvents::tap(payButton());
    // Gives a wrongly sent split time to arrive; without it the unchanged count would prove
    // nothing.
    settleNetwork();
    EXPECT_EQ(requestsTo(kRest + "orderPay/addPayList/").size(), splits);

    // Never known: the user is told where to look, never that it failed.
    runConfirmation();
    // The whole list is compared, so a failure alert shown before or after this one would break
    // the test too.
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"支付结果确认中，请稍后在“订单”中查看"});
    EXPECT_EQ(payButton()->titleForState(pf::UIControlStateNormal), "确认中");

    // WeChat Pay tells the server again: the order is paid, and shows so.
    server.clearFaults();
    Value notice = Value::dict({{"out_trade_no", Value(lastBill())},
                                {"total_fee", "3800"},
                                {"result_code", "SUCCESS"},
                                {"return_code", "SUCCESS"}});
    // The sign is computed before it is added to the fields, and with the notice key, which is
    // what the product server checks.
    notice.setObject(Value(peers::weChatSign(notice, peers::weChatNoticeKey())), "sign");
    httplib::Client payService("127.0.0.1", server.port());
    auto heard = payService.Post("/tenpay/payNotifyUrl.jsp", peers::weChatXML(notice), "application/xml");
    ASSERT_TRUE(heard);
    EXPECT_EQ(peers::weChatXMLFields(heard->body)["return_code"], "SUCCESS");
    const std::size_t loads = requestsTo(kRest + "order/orderDetail/").size();
    // The screen learns of the late notice only by reading the order again; the button then moves
    // from being confirmed to offering a refund.
    s->loadOrderPayDetail();
    awaitRequests(kRest + "order/orderDetail/", loads + 1);
    settleNetwork();
    EXPECT_EQ(payButton()->titleForState(pf::UIControlStateNormal), "申请退费");
}

TEST_F(WeChatPaymentTest, TheOlderScreensPaymentKeepsTheOverlayWhileThePayRequestIsOut) {
    auto payment = std::make_shared<WeChatPayment>(WeChatPayment::Overlay::KeepWhilePayRequestOut);
    payment->wxPayGetPrepayID(1000, "UB9", "consult:9");
    // The face is not enabled in this test, so the pay request gets no response and stays out
    // while the overlay is checked.
    awaitUnifiedOrders(1);
    EXPECT_EQ(sentPayRequests(), 1u);
    EXPECT_TRUE(pf::ProgressHUD::isVisible());
    // Refused: the overlay goes with the alert.
    merchant.refuse("订单已关闭");
    payment->wxPayGetPrepayID(1000, "UB9", "consult:9");
    awaitUnifiedOrders(2);
    // With the order refused no pay request goes out and no response would come to take the
    // overlay down, so the refusal itself has to.
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    EXPECT_EQ(alertMessages().back(), "订单已关闭");
}

}  // namespace
