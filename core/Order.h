// The Alipay order record of one payment. Its description is the order
// string that is signed and handed to the Alipay client library.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"

namespace qv {

class Order : public pf::NSObject {
    PF_CLASS(Order, pf::NSObject)
public:
    using Text = std::optional<std::string>;

    const Text& partner() const { return partner_; }
    const Text& seller() const { return seller_; }
    const Text& tradeNO() const { return tradeNO_; }
    const Text& productName() const { return productName_; }
    const Text& productDescription() const { return productDescription_; }
    const Text& amount() const { return amount_; }
    const Text& notifyURL() const { return notifyURL_; }
    const Text& service() const { return service_; }
    const Text& paymentType() const { return paymentType_; }
    const Text& inputCharset() const { return inputCharset_; }
    const Text& itBPay() const { return itBPay_; }
    const Text& showUrl() const { return showUrl_; }
    const Text& rsaDate() const { return rsaDate_; }
    const Text& appID() const { return appID_; }
    const pf::Dict& extraParams() const { return extraParams_; }

    void setPartner(Text v) { partner_ = std::move(v); }
    void setSeller(Text v) { seller_ = std::move(v); }
    void setTradeNO(Text v) { tradeNO_ = std::move(v); }
    void setProductName(Text v) { productName_ = std::move(v); }
    void setProductDescription(Text v) { productDescription_ = std::move(v); }
    void setAmount(Text v) { amount_ = std::move(v); }
    void setNotifyURL(Text v) { notifyURL_ = std::move(v); }
    void setService(Text v) { service_ = std::move(v); }
    void setPaymentType(Text v) { paymentType_ = std::move(v); }
    void setInputCharset(Text v) { inputCharset_ = std::move(v); }
    void setItBPay(Text v) { itBPay_ = std::move(v); }
    void setShowUrl(Text v) { showUrl_ = std::move(v); }
    void setRsaDate(Text v) { rsaDate_ = std::move(v); }
    void setAppID(Text v) { appID_ = std::move(v); }

    // The order string: key="value" for each set field in the fixed order
    // partner, seller_id, out_trade_no, subject, body, total_fee, notify_url,
    // service, payment_type, _input_charset, it_b_pay, show_url, sign_date,
    // app_id, then the extra parameters; every entry but partner's begins
    // with "&". Values are written as they stand.
    std::string description() const override;

private:
    Text partner_, seller_, tradeNO_, productName_, productDescription_, amount_, notifyURL_, service_, paymentType_,
        inputCharset_, itBPay_, showUrl_, rsaDate_, appID_;
    pf::Dict extraParams_;
};

}  // namespace qv
