// WeChat Pay of a consultation order, shared by both consultation order
// screens: the unified order placed with WeChat Pay's merchant interface,
// then the signed pay request handed to the WeChat application. Its result
// comes back through the application delegate's onResp (which dismisses
// the overlay, alerts and reloads the order screen).
//
// Settings: wechat.appId, wechatPay.mchId, wechatPay.apiKey (signs, never
// sent or logged), wechatPay.base (the merchant interface's address); the
// notify address is the product server's "/tenpay/payNotifyUrl.jsp".
//
// A unified-order answer is used only when its return_code and result_code
// are "SUCCESS", it has a prepay_id and its own sign checks with the API key;
// anything else is a refusal shown in the standard alert (its return_msg, or
// "网络异常"; an answer whose sign does not check shows "网络异常").
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "orders/OrderMoney.h"
#include "platform/foundation/NSObject.h"

namespace pf {
class HTTPRequestOperationManager;
}  // namespace pf

namespace qv {

class WeChatPayment : public pf::NSObject {
    PF_CLASS(WeChatPayment, pf::NSObject)
public:
    // When the unified order is answered with a prepay id: the newer order
    // screen dismisses the progress overlay; the older one keeps it up while
    // the pay request is out (the application delegate dismisses it).
    enum class Overlay { DismissAtAnswer, KeepWhilePayRequestOut };

    explicit WeChatPayment(Overlay overlay = Overlay::DismissAtAnswer);

    // Places the unified order for the amount under the bill id and, when
    // WeChat Pay accepts it, sends the pay request; the order's bill
    // (consultBill) is pending from that hand-over on (PaymentConfirmation).
    void wxPayGetPrepayID(Fen amount, const std::string& billId, const std::string& orderBill);
    // Builds, signs and hands over the pay request for an accepted answer
    // and the parameters that were posted.
    void wxPaySendPayPost(const pf::Value& answer, const pf::Value& posted);

    // Upper-case MD5 of "name=value&..." over the entries but "sign", sorted
    // by name, followed by "key=<API key>".
    static std::string genSign(const pf::Value& parameters);
    // n characters drawn from a-z, A-Z, 0-9 by the cryptographic source.
    static std::string randomStrWithNum(int n);
    // 32 lower-case hexadecimal digits of the text's UTF-8 bytes.
    static std::string MD5(std::string_view text);
    // The last IPv4 address of "en0", else "127.0.0.1".
    static std::string getCurrentIPString();

    // The parameter set of the last unified order (tests).

private:
    void answered(const std::string& text);

    Overlay overlay_;
    std::shared_ptr<pf::HTTPRequestOperationManager> client_;
    pf::Value posted_;
    std::string orderBill_;
};

}  // namespace qv
