// The wallets' pages pay only after their payment password, which their
// server checks: a stream of clicks at one spot pays nothing, a wrong
// password pays nothing and the server's words are said, the right one pays
// once with what the wallet's server always got. The application hears when
// the payment leaves and when the server said no for certain; an answer
// lost is asked about at once.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CurlEngine.h"
#include "platform/sdk/AlipayFace.h"
#include "platform/sdk/WalletPad.h"
#include "platform/sdk/WalletSend.h"
#include "platform/sdk/WeChatFace.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIWindow.h"
#include "tests/platform/sdk/SDKTestSupport.h"
#include "tests/support/ScreenTest.h"

namespace {

using pf::Value;

struct Wallet {
    const char* name;
    const char* confirm;    // the page's confirm
    const char* paid;       // what its server is asked to pay with
    const char* payment;    // and what it is sent before the password and attempt
    const char* query;      // what its server is asked about an answer lost
    std::string (*show)();  // shows the page; answers what it must show before it pays
    std::shared_ptr<pf::UIWindow> (*window)();
};

const Wallet kWallets[] = {
    {"Alipay", "确认付款", "/alipay/confirm",
     "out_trade_no=HIS1&total_fee=15.00&notify_url=http%3A%2F%2F127.0.0.1%3A1%2Fnotify&"
     "subject=%E6%8C%82%E5%8F%B7%E8%B4%B9",
     "/alipay/query",
     [] {
         pf::AlipayFace::setEnabled(true);
         pf::AlipayFace::show(
             "subject=\"挂号费\"&body=\"金额:15.00\"&total_fee=\"15.00\"&out_trade_no=\"HIS1\"&"
             "notify_url=\"http://127.0.0.1:1/notify\"",
             "qelvora");
         return std::string("￥15.00");
     },
     &pf::AlipayFace::window},
    {"WeChat", "确认支付", "/pay/confirm", "prepay_id=wx1001", "/pay/query",
     [] {
         pf::WeChatFace::setEnabled(true);
         pf::WeChatPayReq req;
         req.prepayId = "wx1001";
         pf::WeChatFace::show(req);
         return std::string("￥38.00");
     },
     &pf::WeChatFace::window},
};

void PrintTo(const Wallet& wallet, std::ostream* out) { *out << wallet.name; }

class WalletFacesTest : public sdktest::SDKTest, public ::testing::WithParamInterface<Wallet> {
protected:
    void SetUp() override {
        SDKTest::SetUp();
        // The person waits for the page to come to rest before a click.
        pf::UIEvents::setWaitsForRest(true);
        server_.set_keep_alive_max_count(1);
        // The server's password check, or the answer a test scripts.
        server_.Post(GetParam().paid, [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            payments_.push_back(req.body);
            if (confirmStatus_) {
                res.status = confirmStatus_;
                return res.set_content(confirmWords_, "text/plain;charset=UTF-8");
            }
            if (req.get_param_value("pay_password") != "480213") {
                res.status = 401;
                return res.set_content("支付密码错误，还可以输入4次", "text/plain;charset=UTF-8");
            }
            res.set_content("success", "text/plain");
        });
        server_.Post(GetParam().query, [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            queries_.push_back(req.body);
            res.status = queryStatus_;
            res.set_content(queryWords_, "text/plain");
        });
        server_.Get("/pay/prepay", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"total_fee":"3800","body":"咨询费"})", "application/json");
        });
        const std::string base = "http://127.0.0.1:" + std::to_string(server_.bind_to_any_port("127.0.0.1"));
        serving_ = std::thread([this] { server_.listen_after_bind(); });
        pf::Settings::shared().set("alipay.base", Value(base));
        pf::Settings::shared().set("wechatPay.base", Value(base));
        pf::Settings::shared().set("wallet.payPassword", Value("480213"));
        pf::WalletSend::watch([this](pf::WalletSend::Step step, const Value&) {
            steps_ += step == pf::WalletSend::Step::Leaving ? "leaving " : "refused ";
        });
        returns_ = std::make_shared<Returns>();
        pf::UIApplication::sharedApplication()->setDelegate(returns_);
    }
    void TearDown() override {
        pf::AlipayFace::setEnabled(false);
        pf::WeChatFace::setEnabled(false);
        pf::UIEvents::setWaitsForRest(false);
        server_.stop();
        serving_.join();
        SDKTest::TearDown();
    }

    // The page up, come to rest, showing what will be paid.
    void showThePage() {
        const std::string amount = GetParam().show();
        pf::RunLoop::main().advance(pf::UIWindow::kFadeDuration);
        ASSERT_TRUE(qvtest::waitFor([&] { return pf::Inspector::viewWithText(amount) != nullptr; }));
    }
    // What the wallet's server was asked to pay, once every exchange ended.
    std::vector<std::string> payments() {
        qvtest::waitFor([] { return pf::CurlEngine::shared().activeCount() == 0; });
        pf::RunLoop::main().drain();
        pf::UIEvents::settle();
        std::lock_guard lock(mutex_);
        return payments_;
    }

    // The URLs the wallet returned to the application with.
    struct Returns : pf::UIApplicationDelegate {
        std::vector<std::string> urls;
        bool applicationOpenURL(pf::UIApplication&, const std::string& url, const std::string&, const Value&) override {
            urls.push_back(url);
            return true;
        }
    };
    // The URL of a return that says so: paid, not known, or not paid.
    std::string returnURL(const char* says) const {
        const std::string word = says;
        if (std::string(GetParam().name) == "Alipay")
            return pf::AlipaySDK::resultURL(
                "qelvora",
                Value::dict(
                    {{"resultStatus", Value(word == "not paid" ? "4000" : "9000")}, {"memo", ""}, {"result", ""}}));
        return pf::WeChatSDK::payReturnURL(word == "paid"        ? pf::WeChatSuccess
                                           : word == "not known" ? pf::WeChatErrCommon
                                                                 : pf::WeChatErrSentFail);
    }

    httplib::Server server_;
    std::thread serving_;
    std::mutex mutex_;
    std::vector<std::string> payments_, queries_;
    int confirmStatus_ = 0, queryStatus_ = 200;
    std::string confirmWords_, queryWords_;
    std::string steps_;
    std::shared_ptr<Returns> returns_;
};

// The middle of every button of the page, where a stream may fall.
std::vector<pf::CGPoint> buttonsOf(const pf::UIView& root) {
    std::vector<pf::CGPoint> spots;
    for (const auto& v : root.subviews()) {
        if (dynamic_cast<const pf::UIButton*>(v.get())) {
            pf::CGRect r = v->convertRectToView(v->bounds(), nullptr);
            spots.push_back({pf::CGRectGetMidX(r), pf::CGRectGetMidY(r)});
        }
        for (pf::CGPoint p : buttonsOf(*v)) spots.push_back(p);
    }
    return spots;
}

TEST_P(WalletFacesTest, AStreamOfClicksAtOneSpotPaysNothing) {
    showThePage();
    const std::vector<pf::CGPoint> spots = buttonsOf(*GetParam().window());
    ASSERT_GE(spots.size(), 2u);
    for (pf::CGPoint spot : spots) {
        if (!GetParam().window()) showThePage();
        // A click every 0.35 s, each on a page that stood.
        for (int i = 0; i < 20; ++i) {
            pf::UIEvents::tapAt(spot);
            pf::RunLoop::main().advance(0.35);
        }
        EXPECT_EQ(payments().size(), 0u) << "clicks at " << spot.x << "," << spot.y;
    }
}

TEST_P(WalletFacesTest, AWrongPasswordPaysNothingAndTheRightOnePaysOnce) {
    showThePage();
    auto confirm = pf::Inspector::buttonWithTitle(GetParam().confirm);
    ASSERT_TRUE(confirm);
    pf::UIEvents::tap(confirm);
    EXPECT_TRUE(payments().empty()) << "no password, no payment";

    ASSERT_TRUE(qvtest::typePaymentPassword("480212"));
    ASSERT_TRUE(pf::UIEvents::tap(confirm));
    ASSERT_TRUE(qvtest::waitFor([] { return pf::Inspector::viewWithText("支付密码错误，还可以输入4次") != nullptr; }))
        << "the server's words";
    EXPECT_FALSE(pf::Inspector::viewWithText("●")) << "the digits are cleared";
    EXPECT_TRUE(GetParam().window());
    EXPECT_EQ(steps_, "leaving refused ");
    {
        std::lock_guard lock(mutex_);
        payments_.clear();
    }

    // The right one, with a slip taken back by the delete key.
    ASSERT_TRUE(qvtest::typePaymentPassword("4807"));
    ASSERT_TRUE(pf::KeyShortcut::press("Backspace"));
    ASSERT_TRUE(qvtest::typePaymentPassword("213"));
    EXPECT_FALSE(pf::Inspector::viewWithText("支付密码错误，还可以输入4次"));
    ASSERT_TRUE(pf::UIEvents::tap(confirm));
    pf::UIEvents::tap(confirm);
    ASSERT_TRUE(qvtest::waitFor([&] { return !GetParam().window(); }));
    const std::vector<std::string> paid = payments();
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].rfind(std::string(GetParam().payment) + "&pay_password=480213&attempt=", 0), 0u)
        << "what the wallet's server always got, then the password and the attempt: " << paid[0];
    EXPECT_EQ(steps_, "leaving refused leaving ");
    EXPECT_EQ(returns_->urls, std::vector<std::string>{returnURL("paid")});
}

// The server's other answers to the right password: a lock is said in its
// words and ends the page; an answer lost is asked about at once by the
// attempt, and the server's word decides: paid, or not paid for certain (the
// application hears the no), or, not told either, not known.
TEST_P(WalletFacesTest, ALockIsSaidAndALostAnswerIsAskedAboutAtOnce) {
    struct Case {
        int confirmStatus;
        const char* confirmWords;
        int queryStatus;
        const char* queryWords;
        const char* said;     // on the page, which stays ("" when it returns at once)
        const char* returns;  // what the application hears
        const char* steps;
        bool asked;
    } cases[] = {
        {423, "支付密码错误次数过多，请15分钟后再试", 200, "", "支付密码错误次数过多，请15分钟后再试", "not paid",
         "leaving refused ", false},
        {500, "", 200, "TRADE_CLOSED", "付款未完成，本次未扣款", "not paid", "leaving refused ", true},
        {500, "", 200, "TRADE_SUCCESS", "", "paid", "leaving ", true},
        {500, "", 500, "", "", "not known", "leaving ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.confirmStatus) + " " + c.queryWords);
        {
            std::lock_guard lock(mutex_);
            confirmStatus_ = c.confirmStatus;
            confirmWords_ = c.confirmWords;
            queryStatus_ = c.queryStatus;
            queryWords_ = c.queryWords;
            queries_.clear();
        }
        steps_.clear();
        returns_->urls.clear();
        showThePage();
        ASSERT_TRUE(qvtest::typePaymentPassword("480213"));
        ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle(GetParam().confirm)));
        payments();
        if (*c.said) {
            ASSERT_TRUE(qvtest::waitFor([&] { return pf::Inspector::viewWithText(c.said) != nullptr; }));
            EXPECT_TRUE(GetParam().window());
            ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("返回")));
        }
        ASSERT_TRUE(qvtest::waitFor([&] { return !GetParam().window(); }));
        EXPECT_EQ(returns_->urls, std::vector<std::string>{returnURL(c.returns)});
        EXPECT_EQ(steps_, c.steps);
        std::lock_guard lock(mutex_);
        ASSERT_EQ(queries_.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const std::string attempt = payments_.back().substr(payments_.back().rfind('=') + 1);
            EXPECT_NE(queries_[0].find("&attempt=" + attempt), std::string::npos)
                << "the attempt sent: " << queries_[0];
        }
        payments_.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Wallets, WalletFacesTest, ::testing::ValuesIn(kWallets),
                         [](const ::testing::TestParamInfo<Wallet>& info) { return std::string(info.param.name); });

}  // namespace
