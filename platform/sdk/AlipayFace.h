// The Alipay application's face, for the demo: while a payment is pending,
// a window over the application shows "支付宝", the order's subject, body and
// total_fee over the payment password's pad (WalletPad.h) with its buttons
// "确认付款" and "取消". "确认付款", with the password, hands the
// payment (out_trade_no, total_fee, notify_url, subject) to the wallet's
// server at the setting alipay.base ("/alipay/confirm"), which posts the
// notice signed with the wallet's own key to the merchant, and then returns
// to the application through its URL with resultStatus "9000";
// "取消" returns with "6001". A confirmation is one payment: once "确认付款"
// is tapped the page takes no tap until the wallet's server answers. When
// that server finds the trade paid before (409), the page says "该订单已支付，
// 请勿重复付款" and its one button "返回" returns with "9000": the trade is
// paid, and the application asks its server as after any payment. When the
// wallet could not reach its server ("6002") or the server refused the
// payment ("4000"), nothing was paid: the page says so and "返回" returns
// with that status. An answer that did not come back whole is asked about
// at once ("/alipay/query", by the attempt): paid returns "9000", closed
// unpaid is said and "返回" returns "4000", still not known returns "9000",
// so that the application asks its server (WalletAnswer.h). The password
// goes with the confirmation and the server checks it: a wrong one is said
// in its words and the pad takes another; a locked pad is said and "返回"
// returns "4000". The application hears of the payment leaving and of the
// server's certain no (WalletSend.h). Off
// unless the application turns it on (tests finish payments with
// AlipaySDK::finishPayment).
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

class UIWindow;

class AlipayFace {
public:
    static void setEnabled(bool on);
    static bool isEnabled();
    // Shows the face for the pending payment (on the main thread).
    static void show(const std::string& orderString, const std::string& scheme);
    static std::shared_ptr<UIWindow> window();
    // The quoted value of a key of an order string ("" when absent).
    static std::string orderField(const std::string& orderString, const std::string& key);
};

}  // namespace pf
