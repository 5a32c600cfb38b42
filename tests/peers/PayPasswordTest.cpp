// The wallets' servers check the payment password: a wrong one says how many
// tries are left, the fifth in a row locks the pad for 15 minutes on the
// servers' clock (the right one too is refused meanwhile), and after the lock
// the right one pays. A confirmation whose answer was lost is asked about by
// its attempt: paid, or closed so that it never pays later.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "peers/AlipayPeer.h"
#include "peers/DemoSupport.h"
#include "peers/PharmacyPayPeer.h"
#include "peers/WeChatPayPeer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

using pf::Value;

// A wallet's server, started, and how its face confirms and asks.
struct Wallet {
    const char* name;
    std::function<std::shared_ptr<peers::VendorPeer>()> start;
    // A new trade to pay.
    std::function<void(httplib::Client&)> newTrade;
    // The face's confirmation of it with the password and attempt.
    std::function<httplib::Result(httplib::Client&, const std::string& password, const std::string& attempt)> confirm;
    const char* query;
    // What the face asks the server about the last trade it confirmed.
    std::function<std::string(const std::string& attempt)> asked;
};

std::string lastTrade, lastPrepay;

const std::vector<Wallet>& wallets() {
    static const std::vector<Wallet> all{
        {"Alipay",
         [] {
             auto w = std::make_shared<peers::AlipayPeer>();
             w->start();
             return w;
         },
         [](httplib::Client&) { lastTrade = "T" + peers::unguessable(12); },
         [](httplib::Client& face, const std::string& password, const std::string& attempt) {
             return face.Post("/alipay/confirm",
                              peers::pharmacyForm(Value::dict({{"out_trade_no", Value(lastTrade)},
                                                               {"total_fee", "38.00"},
                                                               {"subject", "咨询费用"},
                                                               {"notify_url", "http://127.0.0.1:1/notify"},
                                                               {"pay_password", Value(password)},
                                                               {"attempt", Value(attempt)}})),
                              "application/x-www-form-urlencoded");
         },
         "/alipay/query",
         [](const std::string& attempt) {
             return peers::pharmacyForm(Value::dict({{"out_trade_no", Value(lastTrade)},
                                                     {"notify_url", "http://127.0.0.1:1/notify"},
                                                     {"attempt", Value(attempt)}}));
         }},
        {"WeChat",
         [] {
             auto w = std::make_shared<peers::WeChatPayPeer>();
             w->start();
             return w;
         },
         [](httplib::Client& face) {
             const auto& settings = pf::Settings::shared();
             Value order = Value::dict({{"appid", Value(settings.string("wechat.appId"))},
                                        {"mch_id", Value(settings.string("wechatPay.mchId"))},
                                        {"nonce_str", "n0"},
                                        {"body", "咨询费用"},
                                        {"out_trade_no", Value("T" + peers::unguessable(12))},
                                        {"total_fee", "2000"},
                                        {"spbill_create_ip", "127.0.0.1"},
                                        {"notify_url", "http://127.0.0.1:1/notify"},
                                        {"trade_type", "APP"}});
             order.setObject(Value(peers::weChatSign(order, settings.string("wechatPay.apiKey"))), "sign");
             auto ordered = face.Post("/pay/unifiedorder", peers::weChatXML(order), "application/xml");
             lastPrepay = ordered ? peers::weChatXMLFields(ordered->body)["prepay_id"].stringValue() : "";
         },
         [](httplib::Client& face, const std::string& password, const std::string& attempt) {
             return face.Post("/pay/confirm",
                              peers::pharmacyForm(Value::dict({{"prepay_id", Value(lastPrepay)},
                                                               {"pay_password", Value(password)},
                                                               {"attempt", Value(attempt)}})),
                              "application/x-www-form-urlencoded");
         },
         "/pay/query",
         [](const std::string& attempt) {
             return peers::pharmacyForm(Value::dict({{"prepay_id", Value(lastPrepay)}, {"attempt", Value(attempt)}}));
         }},
    };
    return all;
}

class PayPasswordTest : public qvtest::AppTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        pf::Settings::shared().set("wallet.payPassword", Value("480213"));
        // The merchant is never reached: the payment is made, its notice
        // waits (502), which says nothing here.
        pf::Settings::shared().set("payNotice.retryFirst", Value(3600));
        server_ = wallet().start();
        face_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
    }
    void TearDown() override {
        face_.reset();
        server_->stop();
        AppTest::TearDown();
    }
    const Wallet& wallet() const { return wallets()[GetParam()]; }
    // The server's status and words to a confirmation, of a new trade
    // unless told.
    std::pair<int, std::string> confirm(const std::string& password, const std::string& attempt = "a0",
                                        bool newTrade = true) {
        if (newTrade) wallet().newTrade(*face_);
        auto res = wallet().confirm(*face_, password, attempt);
        return res ? std::make_pair(res->status, res->body) : std::make_pair(0, std::string("no answer"));
    }
    std::string ask(const std::string& attempt) {
        auto res = face_->Post(wallet().query, wallet().asked(attempt), "application/x-www-form-urlencoded");
        return res ? res->body : "no answer";
    }

    std::shared_ptr<peers::VendorPeer> server_;
    std::unique_ptr<httplib::Client> face_;
};

using Said = std::pair<int, std::string>;
constexpr int kPaid = 502;  // paid; the merchant, never reached, not told yet

TEST_P(PayPasswordTest, FiveWrongPasswordsLockThePadForFifteenMinutes) {
    EXPECT_EQ(confirm("480213").first, kPaid) << "the right one pays";
    for (int left = 4; left >= 1; --left)
        EXPECT_EQ(confirm("480212"), Said(401, "支付密码错误，还可以输入" + std::to_string(left) + "次"));
    EXPECT_EQ(confirm("480212"), Said(423, "支付密码错误次数过多，请15分钟后再试"));
    EXPECT_EQ(confirm("480213"), Said(423, "支付密码错误次数过多，请15分钟后再试")) << "the right one too";
    pf::RunLoop::main().advance(14 * 60 + 1);
    EXPECT_EQ(confirm("480213"), Said(423, "支付密码错误次数过多，请1分钟后再试"));
    EXPECT_EQ(confirm(""), Said(423, "支付密码错误次数过多，请1分钟后再试")) << "no password counts as none";
    pf::RunLoop::main().advance(60);
    EXPECT_EQ(confirm("480213").first, kPaid) << "the lock over";

    // The right one starts the count again.
    for (int i = 0; i < 3; ++i) confirm("000000");
    EXPECT_EQ(confirm("480213").first, kPaid);
    EXPECT_EQ(confirm("000000"), Said(401, "支付密码错误，还可以输入4次"));
}

TEST_P(PayPasswordTest, AnAttemptAskedAboutIsPaidOrClosedForGood) {
    // Paid: the trade says so, whatever attempt asks.
    ASSERT_EQ(confirm("480213", "paid").first, kPaid);
    EXPECT_EQ(ask("paid"), "TRADE_SUCCESS");
    EXPECT_EQ(ask("another"), "TRADE_SUCCESS");

    // An attempt that never arrived: asked about, it is closed, and its copy
    // arriving late pays nothing; a new attempt of the trade pays.
    wallet().newTrade(*face_);
    EXPECT_EQ(ask("lost"), "TRADE_CLOSED");
    EXPECT_EQ(confirm("480213", "lost", false), Said(400, "TRADE_CLOSED"));
    EXPECT_EQ(ask("lost"), "TRADE_CLOSED");
    EXPECT_EQ(confirm("480213", "again", false).first, kPaid);
    EXPECT_EQ(ask("lost"), "TRADE_SUCCESS");
}

INSTANTIATE_TEST_SUITE_P(Wallets, PayPasswordTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return std::string(wallets()[info.param].name);
                         });

}  // namespace
