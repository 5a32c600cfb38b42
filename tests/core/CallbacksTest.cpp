// What the platform hands to the application after launch: payment-return
// URLs, the WeChat pay response, the push device token, the life cycle, and
// mainNav's bar as screens come and go.
#include <gtest/gtest.h>

#include "core/PaymentConfirmation.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "tests/core/FrameTestSupport.h"

namespace {

using frametest::FrameTest;
using pf::Value;

class CallbacksTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        delegate = launch();
        pf::CallJournal::shared().clear();
        pf::NSNotificationCenter::defaultCenter().addObserver(
            this, "AlipayResult", [this](const pf::NSNotification& n) { alipayResults.push_back(n.object); });
    }
    // The navigation controller of a tab of the root tabs.
    std::shared_ptr<pf::UINavigationController> tab(std::size_t index) {
        auto tabs = std::dynamic_pointer_cast<pf::TabBarControllerBase>(delegate->mainNav()->viewControllers()[0]);
        return std::dynamic_pointer_cast<pf::UINavigationController>(tabs->viewControllers()[index]);
    }
    static std::shared_ptr<pf::PlaceholderViewController> orderScreen() {
        return pf::ClassRegistry::createAs<pf::PlaceholderViewController>("QVKAdviceOrderViewController");
    }
    static std::size_t reloads(const pf::PlaceholderViewController& screen) {
        std::size_t n = 0;
        for (const auto& p : screen.performedSelectors()) n += p["selector"] == "confirmPayment";
        return n;
    }

    std::shared_ptr<qv::AppDelegate> delegate;
    std::vector<Value> alipayResults;
};

TEST_F(CallbacksTest, PaymentReturnsGoToTheLibraryOfTheirSource) {
    const Value paid = Value::dict({{"resultStatus", Value("9000")}, {"memo", Value("")}});
    const std::string alipayURL = pf::AlipaySDK::resultURL("qelvora", paid);
    const std::string wechatURL = pf::WeChatSDK::payReturnURL(-2);
    struct Case {
        std::string source, url;
        std::vector<std::string> calls;
    } cases[] = {
        // WeChat's own URLs, and anything else it sends, even with host safepay.
        {"com.tencent.xin", wechatURL, {"WeChatSDK.handleOpenURL"}},
        {"com.tencent.xin", alipayURL, {"WeChatSDK.handleOpenURL"}},
        // Host safepay from any other application: the Alipay library.
        {"com.alipay.iphoneclient",
         alipayURL,
         {"AlipaySDK.processOrderWithPaymentResult", "AlipaySDK.standbyCallback"}},
        {"", alipayURL, {"AlipaySDK.processOrderWithPaymentResult", "AlipaySDK.standbyCallback"}},
        // Anything else is taken and ignored.
        {"com.alipay.iphoneclient", "qelvora://other/?result=x", {}},
        {"com.example.app", "not a url", {}},
    };
    for (const auto& c : cases) {
        pf::CallJournal::shared().clear();
        EXPECT_TRUE(pf::UIEvents::openURL(c.url, c.source)) << c.source << " " << c.url;
        EXPECT_EQ(pf::CallJournal::shared().calls(), c.calls) << c.source << " " << c.url;
    }
    // The Alipay results came through the fallback callback, as the object.
    ASSERT_EQ(alipayResults.size(), 2u);
    EXPECT_EQ(alipayResults[0], paid);

    // The older hand-over gives every URL to WeChat.
    pf::CallJournal::shared().clear();
    EXPECT_TRUE(delegate->applicationHandleOpenURL(*app(), alipayURL));
    EXPECT_EQ(pf::CallJournal::shared().calls(), std::vector<std::string>{"WeChatSDK.handleOpenURL"});
}

TEST_F(CallbacksTest, AlipayResultIsPostedOnlyThroughTheFallback) {
    std::string status;
    pf::AlipaySDK::defaultService().payOrder("order", "qelvora",
                                             [&](const Value& r) { status = r["resultStatus"].str(); });
    pf::UIEvents::openURL(pf::AlipaySDK::resultURL("qelvora", Value::dict({{"resultStatus", Value("9000")}})),
                          "com.alipay.iphoneclient");
    EXPECT_EQ(status, "9000");           // the paying screen's own callback
    EXPECT_TRUE(alipayResults.empty());  // no notification
}

// WeChat's word is not the payment: the order screen asks its server.
TEST_F(CallbacksTest, APaymentMadeHasOnlyTheLowestOrderScreenOfTheSelectedTabConfirmIt) {
    auto selected = tab(2);
    auto lower = orderScreen(), upper = orderScreen(), elsewhere = orderScreen();
    selected->pushViewController(std::make_shared<pf::UIViewController>(), false);
    selected->pushViewController(lower, false);
    selected->pushViewController(upper, false);
    tab(1)->pushViewController(elsewhere, false);
    pf::UIEvents::selectTab(
        std::dynamic_pointer_cast<pf::TabBarControllerBase>(delegate->mainNav()->viewControllers()[0]), 2);
    pf::ProgressHUD::show();

    pf::UIEvents::openURL(pf::WeChatSDK::payReturnURL(0), "com.tencent.xin");
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(reloads(*lower), 1u);
    EXPECT_EQ(reloads(*upper), 0u);
    EXPECT_EQ(reloads(*elsewhere), 0u);
}

TEST_F(CallbacksTest, PayResponsesWithoutAnOrderScreenOrWithAnErrorOnlyAlert) {
    auto order = orderScreen();
    tab(0)->pushViewController(order, false);

    pf::ProgressHUD::show();
    pf::UIEvents::openURL(pf::WeChatSDK::payReturnURL(-2), "com.tencent.xin");
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    EXPECT_EQ(reloads(*order), 0u);

    pf::UIEvents::chooseAlertButton("确定");
    pf::UIEvents::selectTab(
        std::dynamic_pointer_cast<pf::TabBarControllerBase>(delegate->mainNav()->viewControllers()[0]), 3);
    pf::UIEvents::openURL(pf::WeChatSDK::payReturnURL(0), "com.tencent.xin");
    EXPECT_EQ(reloads(*order), 0u);  // the order screen is on another tab

    // A response that is not a payment's changes nothing.
    pf::ProgressHUD::show();
    pf::UIEvents::openURL(pf::WeChatSDK::registeredAppId() + "://oauth/?ret=0", "com.tencent.xin");
    EXPECT_TRUE(pf::ProgressHUD::isVisible());
    // With no order screen to ask, the user is pointed to the orders.
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"支付失败", "支付结果确认中，请稍后在“订单”中查看"}));
    auto first = pf::AlertQueue::log()[0];
    EXPECT_EQ(first["title"], "提示");
    EXPECT_EQ(first["buttons"], Value::array({Value("确定")}));
}

// WeChat's answer with no order screen to confirm it: the bill waits its
// order's time like any other not yet confirmed, never the process's life.
TEST_F(CallbacksTest, ABillWeChatAnsweredWithNoOrderScreenWaitsItsOrdersTimeOnly) {
    for (int code : {pf::WeChatSuccess, pf::WeChatErrCommon}) {
        SCOPED_TRACE(code);
        const std::string bill = "consult:AO-alone" + std::to_string(-code);
        ASSERT_TRUE(qv::PaymentConfirmation::handOver(bill, [] { return true; }));
        pf::UIEvents::openURL(pf::WeChatSDK::payReturnURL(code), "com.tencent.xin");
        pf::UIEvents::chooseAlertButton("确定");
        EXPECT_TRUE(qv::PaymentConfirmation::isPending(bill)) << "it may have been paid";
        pf::RunLoop::main().advance(1801);
        EXPECT_FALSE(qv::PaymentConfirmation::isPending(bill));
    }
}

// Only WeChat's certain no is a failure, and frees the order handed to it;
// its common error is its word that it does not know (its answer lost
// after it may have paid): the order screen asks its server, as after a yes.
TEST_F(CallbacksTest, AWeChatPaymentFailsOnlyOnACertainNo) {
    auto selected = tab(2);
    auto order = orderScreen();
    selected->pushViewController(order, false);
    pf::UIEvents::selectTab(
        std::dynamic_pointer_cast<pf::TabBarControllerBase>(delegate->mainNav()->viewControllers()[0]), 2);
    struct Case {
        int code;
        bool asked;
        std::vector<std::string> said;
    } cases[] = {
        {pf::WeChatSuccess, true, {}},
        {pf::WeChatErrCommon, true, {}},
        {pf::WeChatErrUserCancel, false, {"支付失败"}},
        {pf::WeChatErrSentFail, false, {"支付失败"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string bill = "consult:AO" + std::to_string(-c.code);
        ASSERT_TRUE(qv::PaymentConfirmation::handOver(bill, [] { return true; }));
        const std::size_t asked = reloads(*order), alerts = alertMessages().size();
        pf::UIEvents::openURL(pf::WeChatSDK::payReturnURL(c.code), "com.tencent.xin");
        EXPECT_EQ(reloads(*order) - asked, c.asked ? 1u : 0u);
        std::vector<std::string> all = alertMessages();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(alerts), all.end()), c.said);
        // Not paid for certain: payable again; else not until its server tells.
        EXPECT_EQ(qv::PaymentConfirmation::isPending(bill), c.asked);
        if (!c.said.empty()) pf::UIEvents::chooseAlertButton("确定");
    }
}

TEST_F(CallbacksTest, TheDeviceTokenIsStoredAsBareHexadecimal) {
    const pf::Bytes token{0x0f, 0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6, 0x07, 0x18, 0x29};
    ASSERT_EQ(Value(token).description(), "<0fa1b2c3 d4e5f607 1829>");
    app()->receiveDeviceToken(token);
    EXPECT_EQ(pf::NSUserDefaults::standardUserDefaults().stringForKey("deviceToken"), "0fa1b2c3d4e5f6071829");
    EXPECT_EQ(pf::CloudCallDevice::sharedInstance().deviceToken(), token);

    pf::NSUserDefaults::standardUserDefaults().removeObjectForKey("deviceToken");
    app()->receiveRemoteNotificationError(Value::dict({{"code", Value(3010)}}));
    EXPECT_TRUE(pf::NSUserDefaults::standardUserDefaults().objectForKey("deviceToken").isNil());
}

TEST_F(CallbacksTest, LifeCycleReachesTheMessagingObjectAndTheBadge) {
    auto helper = qv::sharedInstanceNamed("DeviceDelegateHelper");
    EXPECT_EQ(helper->valueForKey("preDate"), Value(pf::dateNow()));  // active after launch
    app()->setApplicationIconBadgeNumber(5);

    pf::UIEvents::enterBackground();
    EXPECT_TRUE(helper->valueForKey("isB2F").boolValue());
    EXPECT_TRUE(helper->valueForKey("preDate").isNil());
    EXPECT_EQ(app()->applicationIconBadgeNumber(), 5);

    pf::RunLoop::main().advance(30);
    pf::UIEvents::enterForeground();
    EXPECT_EQ(app()->applicationIconBadgeNumber(), 0);
    EXPECT_EQ(helper->valueForKey("preDate"), Value(pf::dateNow()));
}

TEST_F(CallbacksTest, MainNavShowsItsBarForTheMessageCentreOnly) {
    auto nav = delegate->mainNav();
    auto messages = std::make_shared<pf::PlaceholderViewController>("QVKTotalMessageViewController");
    nav->pushViewController(messages, false);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(nav->isNavigationBarHidden());  // back at the root tabs: unchanged

    nav->pushViewController(std::make_shared<pf::UITabBarController>(), false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    nav->pushViewController(std::make_shared<pf::PlaceholderViewController>("QVKTotalMessageViewController"), false);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    nav->pushViewController(std::make_shared<pf::UIViewController>(), false);
    EXPECT_FALSE(nav->isNavigationBarHidden());  // any other screen: unchanged
}

}  // namespace
