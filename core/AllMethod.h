// AllMethod: the application's shared class operations.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace qv {

class AllMethod {
public:
    // ---- Hospital payment: order string and signing (AllMethod+Payment.cpp) ----
    //
    // The order string of a hospital payment (a registration fee or an
    // outpatient bill): partner, seller_id, out_trade_no, subject, body,
    // total_fee, notify_url from the arguments as they stand (a nil argument
    // leaves its entry out), then service, payment_type, _input_charset,
    // it_b_pay and show_url (setting alipay.showUrl).
    static std::string getOrderInfoWithPid(const pf::Value& pid, const pf::Value& sid, const pf::Value& orderNo,
                                           const pf::Value& productName, const pf::Value& productDesc,
                                           const pf::Value& notifyUrl, const pf::Value& totalFee);
    // Signs the text's UTF-8 bytes with RSA-SHA1 (PKCS #1 v1.5) under a PKCS#8
    // private key given as Base64 text (line breaks allowed; the key is read
    // in memory only). Answers the signature in Base64, percent-escaped with
    // every character but letters, digits and "-._~" escaped; nullopt when
    // the key cannot be read or the signature cannot be made.
    static std::optional<std::string> doRsa(std::string_view text, std::string_view privateKey);
    // ---- end of hospital payment ----
};

}  // namespace qv
