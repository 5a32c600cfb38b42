// The payment pieces both consultation order screens share: the pay sheet
// ("支付宝支付" tag 1, "微信支付" tag 2, "取消" below) sliding over a dimming
// view on the navigation controller's view, and Alipay for a bill of the
// payment split (the order string of a consultation, signed with the
// merchant key of the settings consultPay.*, never written in code or a log).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/PaymentConfirmation.h"
#include "orders/OrderMoney.h"
#include "platform/foundation/Value.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/ui/UIKit.h"

namespace qv {

struct PaySheet {
    std::shared_ptr<pf::UIView> sheet, dimming;

    // A sheet below the screen, with its dimming view; `choose` gets the
    // tapped row's tag, `cancel` runs on "取消". While it shows it holds the
    // focus as an alert does (modal).
    static PaySheet make(const std::function<void(std::int64_t)>& choose, const std::function<void()>& cancel);
    // Puts both on the host (the navigation controller's view) and slides
    // the sheet up in 0.5 s.
    void show(pf::UIView& host) const;
    // Slides the sheet down in 0.5 s and takes the dimming view away; the
    // sheet leaves the host once it is down.
    void close() const;
};

// The record of a payment split (POST; the answer's data carries the
// "userBillId") and the confirmation of a bill the split's other parts pay
// whole (POST), under the REST base.
std::string paySplitURL(const pf::Value& orderId, const PaymentSplit& split);
std::string confirmBillURL(const std::string& billId);

// The confirmation of a consultation payment (PaymentConfirmation): its
// bill is the order (consultBill), the server knows the payment once the screen's own
// load of the order (a GET whose data carries "status") shows a status
// other than "0" and other than the one it had when the payment began, and
// the user is pointed to the orders. Each successful answer of an ask goes
// to `read` too: the screen shows the order it read rather than reading it
// again when the road ends.
PaymentConfirmation::Ask consultPaymentAsk(const std::string& orderURL, const std::string& statusBefore,
                                           std::function<void(const pf::Value& answer)> read);
inline constexpr const char* kConsultOrderList = "“订单”";

// The order string of a consultation payment: subject "咨询费用", body
// "咨询方式", the bill as trade number, the amount with two decimals, the
// notice page of the product server.
std::string consultOrderString(const std::string& billId, Fen amount);
// Signs the order and hands it to Alipay, the order's bill (consultBill)
// pending from then on; false, after an alert, when the merchant settings
// are missing or the key does not sign.
bool payConsultWithAlipay(const std::string& billId, Fen amount, const std::string& orderBill,
                          pf::AlipaySDK::CompletionBlock done);

}  // namespace qv
