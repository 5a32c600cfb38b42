/*
 * Pays an order through WeChat in two signed steps. wxPayGetPrepayID posts the order as XML,
 * answered checks the reply's codes and signature, and wxPaySendPayPost builds a second request
 * around the prepay id and hands it to the WeChat app. The posted parameters and the order bill
 * are stored between the steps, so wxPayGetPrepayID has to come first. genSign serves both
 * directions: it signs what goes out and recomputes the signature of what comes in.
 */
#include "orders/WeChatPayment.h"

#include <algorithm>

#include "core/AllMethod.h"
#include "core/OneTap.h"
#include "core/PaymentConfirmation.h"
#include "core/ServerBase.h"
#include "core/XMLDictionary.h"
#include "platform/device/NetworkInterfaces.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/NSURLRequest.h"
#include "platform/sdk/WeChatSDK.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

using pf::Value;

namespace {

std::string setting(const char* key) { return pf::Settings::shared().string(key); }

}  // namespace

WeChatPayment::WeChatPayment(Overlay overlay) : overlay_(overlay), client_(pf::HTTPRequestOperationManager::manager()) {
    // The reply is XML that answered parses from the response text, so the client must not try to
    // decode it as JSON.
    client_->setResponseSerializer(pf::HTTPResponseSerializer::serializer());
}

std::string WeChatPayment::MD5(std::string_view text) { return pf::md5Hex(text); }

std::string WeChatPayment::randomStrWithNum(int n) {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string out;
    // The bound is the alphabet's length, 62, so the index runs from 0 to 61. A count of zero or
    // less gives an empty string.
    for (int i = 0; i < n; ++i) out += kAlphabet[pf::randomUniform(static_cast<std::uint32_t>(kAlphabet.size()))];
    return out;
}

std::string WeChatPayment::getCurrentIPString() {
    std::string address;
    for (const auto& entry : pf::NetworkInterfaces::addresses())
        if (entry.ipv4 && entry.interfaceName == "en0") address = entry.address;
    // Without an IPv4 entry on en0, for example on a phone using only mobile data, the order
    // carries the loopback address.
    return address.empty() ? "127.0.0.1" : address;
}

std::string WeChatPayment::genSign(const Value& parameters) {
    std::vector<std::string> names = parameters.dictValue().keys();
    // A signature cannot cover itself. Dropping it here lets the same method check an answer that
    // already contains one.
    std::erase(names, "sign");
    // Both sides must join the entries in the same order to get the same digest. Entries b=2 and
    // a=1 give "a=1&b=2&key=" followed by the API key, which goes last whatever the names are.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) text += name + "=" + parameters[name].stringValue() + "&";
    text += "key=" + setting("wechatPay.apiKey");
    return pf::uppercase(MD5(text));
}

void WeChatPayment::wxPayGetPrepayID(Fen amount, const std::string& billId, const std::string& orderBill) {
    pf::ProgressHUD::show();
    orderBill_ = orderBill;
    // The amount appears twice in different units: total_fee is whole fen as text, so 1250 is sent
    // as "1250", while body shows it to the payer in yuan.
    Value params = Value::dict({
        {"appid", setting("wechat.appId")},
        {"mch_id", setting("wechatPay.mchId")},
        {"nonce_str", randomStrWithNum(16)},
        {"body", pf::format("Qelvora咨询费用：%@元", yuanText(amount))},
        {"out_trade_no", billId},
        {"total_fee", std::to_string(amount)},
        {"spbill_create_ip", getCurrentIPString()},
        {"notify_url", productServer() + "/tenpay/payNotifyUrl.jsp"},
        {"trade_type", "APP"},
    });
    // Signed last, because the signature covers each entry above; a parameter changed after this
    // would no longer match it.
    params.setObject(Value(genSign(params)), "sign");
    // Kept for wxPaySendPayPost, which takes the app id and merchant id from here and not from the
    // answer.
    posted_ = params;

    pf::NSURLRequest request(setting("wechatPay.base") + "/pay/unifiedorder");
    request.setHTTPMethod("POST");
    request.setValue("application/xml", "Content-Type");
    request.setValue("application/xml", "Accept");
    request.setHTTPBody(xmlStringWithDictionary(params));
    // The callbacks hold only a weak pointer, so a pending request does not keep this object
    // alive, and an answer that arrives after it is gone is dropped.
    std::weak_ptr<WeChatPayment> weak = self<WeChatPayment>();
    auto part = OneTap::join();
    auto operation = client_->HTTPRequestOperationWithRequest(
        request,
        [weak, part](pf::HTTPRequestOperation& op, const Value&) {
            OneTap::answer(part, [&] {
                if (auto s = weak.lock()) s->answered(op.responseString().value_or(""));
            });
        },
        [weak, part](pf::HTTPRequestOperation& op, const pf::NSError&) {
            OneTap::answer(part, [&] {
                if (!weak.lock()) return;
                pf::ProgressHUD::dismiss();
                AllMethod::showAltMsg(Value(op.responseString().value_or("")));
            });
        });
    client_->operationQueue().addOperation(operation);
}

void WeChatPayment::answered(const std::string& text) {
    Value answer = dictionaryWithXMLString(text);
    bool accepted = answer["return_code"].stringValue() == "SUCCESS" &&
                    answer["result_code"].stringValue() == "SUCCESS" && !answer["prepay_id"].stringValue().empty();
    // The signature is recomputed over the other entries of the answer, so a changed prepay_id
    // fails here. A missing sign counts as a failure.
    bool signedByMerchant = !answer["sign"].stringValue().empty() && answer["sign"].stringValue() == genSign(answer);
    // The overlay stays up only for a good answer under KeepWhilePayRequestOut; in the other cases
    // it goes before the alert or the pay request.
    if (!accepted || !signedByMerchant || overlay_ == Overlay::DismissAtAnswer) pf::ProgressHUD::dismiss();
    if (accepted && signedByMerchant) return wxPaySendPayPost(answer, posted_);
    // An answer that is not the merchant interface's own says nothing.
    AllMethod::showAltMsg(Value(accepted ? std::string() : answer["return_msg"].stringValue()));
}

void WeChatPayment::wxPaySendPayPost(const Value& answer, const Value& posted) {
    // Read once, because the signed text and the request field must carry the same second.
    auto timeStamp = static_cast<std::uint32_t>(pf::wallClockNow());
    // These names and values are what the signature covers. The request below copies from this
    // dictionary, so the nonce sent is the one signed; drawing a second one would break the match.
    Value request = Value::dict({
        {"appid", posted["appid"].stringValue()},
        {"partnerid", posted["mch_id"].stringValue()},
        {"prepayid", answer["prepay_id"].stringValue()},
        {"package", "Sign=WXPay"},
        {"noncestr", randomStrWithNum(16)},
        {"timestamp", std::to_string(timeStamp)},
    });
    pf::WeChatPayReq req;
    req.appId = request["appid"].str();
    req.partnerId = request["partnerid"].str();
    req.prepayId = request["prepayid"].str();
    req.package = request["package"].str();
    req.nonceStr = request["noncestr"].str();
    req.timeStamp = timeStamp;
    req.sign = genSign(request);
    // The send runs inside handOver, which is given the bill stored by wxPayGetPrepayID. A false
    // result is logged here without an alert.
    if (!PaymentConfirmation::handOver(orderBill_, [&] { return pf::WeChatSDK::sendReq(req); }))
        pf::logLine("调用失败");
}

}  // namespace qv
