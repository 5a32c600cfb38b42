// The loopback stand-in of the pharmacy partner's payment gateway.
//
// POST "/external/pay?<query>" (no body) takes the sixteen parameters of a
// medicine order's pay request, checks that all are there and no other, the
// client's uuid, order source and access token, the amount's six decimals
// and the MD5 signature (the sorted "key=value" join of the others, then
// the secure key), and answers an HTML page with the order number, the
// product and the amount and a plain link that completes the payment; a
// refused request gets a page that says why, with status 400.
// GET "/external/confirm?payNo=" (the link) posts the signed pay notice to
// the order's notifyUrl as a form (sent again until the merchant answers
// "success", NoticeOutbox) and answers a page that links back to the
// order's returnUrl. An order is paid once: the link followed again
// answers "订单已支付" with the link back and sends nothing, a pay number of
// an order paid by another one is refused (409, "订单已支付"), and so is a
// pay request of a paid order. Every request is recorded; tests script
// faults.
//
// Settings: pharmacyPay.uuid, pharmacyPay.orderSource, pharmacyPay.token,
// pharmacyPay.secureKey.
#pragma once

#include <memory>
#include <string>

#include "peers/VendorPeer.h"
#include "platform/foundation/Value.h"

namespace peers {

// MD5 (lower-case hexadecimal) of the fields but "sign", joined as
// "key=value" pairs with "&" in the sorted order of the keys, followed by
// the key.
std::string pharmacySign(const pf::Value& fields, const std::string& secureKey);
// The pairs of a query or form text, escapes undone, in order.
pf::Value pharmacyFields(const std::string& query);
// The fields as a form text, values escaped.
std::string pharmacyForm(const pf::Value& fields);

class PharmacyPayPeer : public VendorPeer {
public:
    PharmacyPayPeer();

    // Also gives the pages their links' base address.
    int start(int port = 0);

    // The completion link of the last page that offered one ("" when none).
    std::string lastConfirmLink() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace peers
