/*
 * Follows payments out to WeChat and Alipay and back through the URLs that return to the
 * application. WeChat URLs become responses for a delegate, while an Alipay result goes to the
 * callback of the pending payment or, with none pending, to a fallback. The call journal shows
 * what was sent. The last test puts the Alipay face on screen, measures its order text and cancels
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/sdk/AlipayFace.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "tests/platform/sdk/SDKTestSupport.h"

namespace {

using sdktest::SDKTest;

// Keeps a copy of what each response said, so the test can look at it after handleOpenURL has
// returned.
struct RecordingDelegate : pf::WeChatSDKDelegate {
    struct Seen {
        bool isPay;
        int errCode;
    };
    std::vector<Seen> seen;
    void onResp(const pf::WeChatBaseResp& resp) override {
        // The pointer form of dynamic_cast gives null for any other kind of response, which makes
        // isPay false.
        seen.push_back({dynamic_cast<const pf::WeChatPayResp*>(&resp) != nullptr, resp.errCode});
    }
};

TEST_F(SDKTest, WeChatTurnsItsReturnURLIntoAResponseForTheRegisteredApplicationOnly) {
    RecordingDelegate delegate;
    EXPECT_TRUE(pf::WeChatSDK::registerApp("wx0123456789abcdef", "wx_pay"));

    // The scheme must be the registered application id. The host then picks the kind of response,
    // pay or other, and ret becomes errCode, so "ret=-2" arrives as -2.
    EXPECT_TRUE(pf::WeChatSDK::handleOpenURL(pf::WeChatSDK::payReturnURL(0), &delegate));
    EXPECT_TRUE(pf::WeChatSDK::handleOpenURL("wx0123456789abcdef://pay/?returnKey=&ret=-2", &delegate));
    EXPECT_TRUE(pf::WeChatSDK::handleOpenURL("wx0123456789abcdef://oauth?code=1&ret=0", &delegate));
    EXPECT_FALSE(pf::WeChatSDK::handleOpenURL("qelvora://safepay/?result=e30=", &delegate));
    EXPECT_FALSE(pf::WeChatSDK::handleOpenURL("not a url", &delegate));

    // Five URLs went in and the two refused ones reached nobody. An assert, because the lines
    // below index up to 2.
    ASSERT_EQ(delegate.seen.size(), 3u);
    EXPECT_TRUE(delegate.seen[0].isPay);
    EXPECT_EQ(delegate.seen[0].errCode, 0);
    EXPECT_TRUE(delegate.seen[1].isPay);
    EXPECT_EQ(delegate.seen[1].errCode, -2);
    EXPECT_FALSE(delegate.seen[2].isPay);

    auto registered = pf::CallJournal::shared().last("WeChatSDK", "registerApp");
    EXPECT_EQ(registered.args["appId"], "wx0123456789abcdef");
    EXPECT_EQ(registered.args["description"], "wx_pay");
}

TEST_F(SDKTest, WeChatPayRequestsAreRecordedAndFailWhenTheApplicationCannotBeReached) {
    pf::WeChatPayReq req;
    req.prepayId = "wx201601051234";
    req.timeStamp = 1767603600;
    EXPECT_FALSE(pf::WeChatSDK::sendReq(req));  // nothing registered

    pf::WeChatSDK::registerApp("wx0123456789abcdef", "wx_pay");
    EXPECT_TRUE(pf::WeChatSDK::sendReq(req));
    pf::WeChatSDK::setSendSucceeds(false);
    EXPECT_FALSE(pf::WeChatSDK::sendReq(req));

    auto sent = pf::CallJournal::shared().entries("WeChatSDK");
    // Refused sends are recorded too: index 0 is the send before registration, 1 the registration,
    // 2 the send that worked and 3 the one made to fail.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].args["prepayId"], "wx201601051234");
    EXPECT_EQ(sent[2].args["timeStamp"].integerValue(), 1767603600);
    EXPECT_TRUE(sent[2].args["sent"].boolValue());
}

TEST_F(SDKTest, AlipayResultGoesToThePendingPaymentElseToTheFallback) {
    auto& alipay = pf::AlipaySDK::defaultService();
    const pf::Value paid = pf::Value::dict({{"resultStatus", pf::Value("9000")}, {"memo", pf::Value("")}});
    // The result is packed into a URL here and must come out equal to paid after
    // processOrderWithPaymentResult reads it back.
    const std::string url = pf::AlipaySDK::resultURL("qelvora", paid);

    pf::Value viaPay, viaFallback;
    alipay.payOrder("partner=\"2088\"&sign=\"x\"", "qelvora", [&](const pf::Value& r) { viaPay = r; });
    EXPECT_TRUE(alipay.hasPendingPayment());
    EXPECT_EQ(alipay.pendingScheme(), "qelvora");
    // The pending payment's callback takes the result alone, and taking it ends the payment, so
    // the same URL goes to the fallback the next time.
    alipay.processOrderWithPaymentResult(url, [&](const pf::Value& r) { viaFallback = r; });
    EXPECT_EQ(viaPay, paid);
    EXPECT_TRUE(viaFallback.isNil());
    EXPECT_FALSE(alipay.hasPendingPayment());

    // This application was restarted while Alipay was shown: no payment pending.
    viaPay = {};
    alipay.processOrderWithPaymentResult(url, [&](const pf::Value& r) { viaFallback = r; });
    EXPECT_TRUE(viaPay.isNil());
    EXPECT_EQ(viaFallback["resultStatus"], "9000");

    // A URL whose result cannot be read reaches nobody.
    viaFallback = {};
    // The first URL has a result that does not decode, the second has none at all. Either one
    // calling the fallback with a result would leave viaFallback filled.
    alipay.processOrderWithPaymentResult("qelvora://safepay/?result=%%%", [&](const pf::Value& r) { viaFallback = r; });
    alipay.processOrderWithPaymentResult("qelvora://safepay/", [&](const pf::Value& r) { viaFallback = r; });
    EXPECT_TRUE(viaFallback.isNil());
}

TEST_F(SDKTest, AlipayPaymentCanFinishWhileTheApplicationRuns) {
    auto& alipay = pf::AlipaySDK::defaultService();
    // With no payment pending it answers false and adds nothing to the journal, as the two calls
    // expected at the end show.
    EXPECT_FALSE(alipay.finishPayment(pf::Value::dict()));
    std::string status;
    alipay.payOrder("order", "qelvora", [&](const pf::Value& r) { status = r["resultStatus"].str(); });
    EXPECT_EQ(alipay.pendingOrderString(), "order");
    // The callback runs inside this call: status is read next without draining the run loop.
    EXPECT_TRUE(alipay.finishPayment(pf::Value::dict({{"resultStatus", pf::Value("6001")}})));
    EXPECT_EQ(status, "6001");
    EXPECT_EQ(pf::CallJournal::shared().calls("AlipaySDK"), (std::vector<std::string>{"payOrder", "payCallback"}));
}

TEST_F(SDKTest, AlipayFaceShowsEveryLineOfTheOrderBody) {
    pf::AlipayFace::setEnabled(true);
    const std::string body = "挂号日期:2026-12-17 \n 金额:15.00 \n 联系电话:13800138000";
    pf::AlipayFace::show("subject=\"挂号费\"&body=\"" + body + "\"&total_fee=\"15.00\"", "qelvora");
    auto label = std::dynamic_pointer_cast<pf::UILabel>(pf::Inspector::viewWithText(body));
    ASSERT_TRUE(label);
    // The height the text needs at the label's own width, with 10000 as room to spare. A shorter
    // frame would cut off some of the body's three lines.
    EXPECT_GE(label->frame().size.height, label->sizeThatFits(pf::CGSizeMake(label->frame().size.width, 10000)).height);
    // Once it has come in, cancelled, the face goes.
    pf::RunLoop::main().advance(pf::UIWindow::kFadeDuration);
    EXPECT_TRUE(pf::UIEvents::tapText("取消"));
    EXPECT_FALSE(pf::AlipayFace::window());
    pf::AlipayFace::setEnabled(false);
}

}  // namespace
