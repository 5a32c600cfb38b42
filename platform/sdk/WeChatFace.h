// The WeChat application's face, for the demo: while a pay request is out,
// a window over the application shows "微信支付", what will be paid (the
// order's body and amount, which it asks WeChat Pay's merchant interface for
// with GET "/pay/prepay"; "确认支付" takes a tap only once they show), and
// the payment password's pad (WalletPad.h) with its buttons "确认支付" and
// "取消". "确认支付", with the password, asks that interface (the
// setting wechatPay.base) to confirm the prepay id with POST "/pay/confirm",
// after which it posts the pay notice to the order's notify_url; then the
// face returns to the application through its URL with code 0, also when
// the interface took the payment but the merchant did not take the notice
// (its answer 502), and -1 when its answer did not come back whole (not
// known whether it paid, once the interface, asked at once by the attempt
// with "/pay/query", did not say paid, 0, or closed unpaid, which is said as
// not paid; the password goes with the confirmation and the interface checks
// it: a wrong one is said in its words and the pad takes another, a locked
// pad is said, WalletSend.h). When the payment was not made (the interface not
// reached, or refusing it), the page says so and its one button "返回"
// returns with -3 (WalletAnswer.h). A confirmation is one payment: once "确认支付" is tapped the page
// takes no tap until the interface answers. When it finds the trade paid
// before (409), the page says "该订单已支付，请勿重复支付" and its one button
// "返回" returns with code 0. "取消" returns with -2. Off unless the
// application turns it on (tests answer with WeChatSDK::payReturnURL).
#pragma once

#include <memory>

#include "platform/sdk/WeChatMessages.h"

namespace pf {

class UIWindow;

class WeChatFace {
public:
    static void setEnabled(bool on);
    static bool isEnabled();
    // Shows the face for the pay request (on the main thread).
    static void show(const WeChatPayReq& req);
    static std::shared_ptr<UIWindow> window();
};

}  // namespace pf
