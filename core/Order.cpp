/*
 * Joins the set fields of one payment, then its extra parameters, into a single string.
 */
#include "core/Order.h"

#include "platform/foundation/Format.h"

namespace qv {

std::string Order::description() const {
    std::string s;
    if (partner_) s += pf::format("partner=\"%@\"", *partner_);
    // Row sequence is output sequence, so moving a row changes the text that gets signed.
    const std::pair<const char*, const Text*> rest[] = {
        {"&seller_id=\"%@\"", &seller_},
        {"&out_trade_no=\"%@\"", &tradeNO_},
        {"&subject=\"%@\"", &productName_},
        {"&body=\"%@\"", &productDescription_},
        {"&total_fee=\"%@\"", &amount_},
        {"&notify_url=\"%@\"", &notifyURL_},
        {"&service=\"%@\"", &service_},
        {"&payment_type=\"%@\"", &paymentType_},
        {"&_input_charset=\"%@\"", &inputCharset_},
        {"&it_b_pay=\"%@\"", &itBPay_},
        {"&show_url=\"%@\"", &showUrl_},
        {"&sign_date=\"%@\"", &rsaDate_},
        {"&app_id=\"%@\"", &appID_},
    };
    // Presence counts, not length: an amount set to "" still adds &total_fee="", an unset one adds
    // nothing.
    for (const auto& [fmt, value] : rest)
        if (*value) s += pf::format(fmt, **value);
    for (const auto& [key, value] : extraParams_) s += pf::format("&%@=\"%@\"", key, value);
    return s;
}

}  // namespace qv
