// The pay request of a medicine order at the pharmacy partner's gateway:
// sixteen text parameters signed with the partner's secure key, sent as the
// query of a POST with no body to the gateway + "/external/pay?". The answer
// is the partner's HTML page; no result of the payment comes back here.
//
// Settings: pharmacyPay.base (the gateway), pharmacyPay.token,
// pharmacyPay.secureKey (signs, never sent), pharmacyPay.uuid,
// pharmacyPay.orderSource. Neither the parameters nor the signed text are
// logged: both carry the token.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/PaymentConfirmation.h"
#include "platform/foundation/Value.h"

namespace pf {
class HTTPRequestOperationManager;
}  // namespace pf

namespace qv {

// The amount to pay as the gateway reads it: the exact decimal of a yuan
// value (text or number) with six decimals ("35.5" → "35.500000"); "" when
// it is no amount.
std::string pharmacyPayAmount(const pf::Value& yuan);

// The signed parameters of one order: number, amount (yuan, text or
// number), product name, quantity; payEndTime one calendar day from now.
pf::Value pharmacyPayParameters(const std::string& orderSn, const pf::Value& amount, const std::string& productName,
                                const std::string& quantity);

// The request's URL for signed parameters.
std::string pharmacyPayURL(const pf::Value& parameters);

// Sends the request through the client. On a 2xx answer `done` gets the page
// as UTF-8 text, the order's bill (medicineBill) pending from then on. A
// partner's page that says the order is paid (titled "订单已支付", whatever
// its status: the partner took the payment before, and its notice may not
// have reached the server) is no failure: the payment is confirmed with the
// server (confirmMedicinePayment), and `paidBefore` runs at the end of that.
// Any other failed request (no connection, another status, a time-out) or an
// answer that is no page (empty, not UTF-8) calls nothing and shows
// "去支付跳转失败" in the progress overlay. The completion runs on the main
// thread and holds what `done` holds until then.
void sendPharmacyPayRequest(const std::shared_ptr<pf::HTTPRequestOperationManager>& client, const pf::Value& parameters,
                            std::function<void(const pf::Value& page)> done, std::function<void()> paidBefore = {});

// The detail of a medicine order by its number (GET, the detail screen's
// load) for the signed-in user.
std::string medicineOrderDetailURL(const std::string& orderSn);

// The partner's return page reached: the partner took the payment, which
// counts only once the order's detail shows it paid (status other than
// "0"); meanwhile it is pending (PaymentConfirmation, bill medicineBill)
// and the detail offers no payment. `done` runs at the end either way.
void confirmMedicinePayment(const std::string& orderSn, std::function<void()> done);

}  // namespace qv
