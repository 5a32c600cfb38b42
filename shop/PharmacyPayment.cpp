/*
 * Prepares, signs and sends the pay request of a medicine order and settles what its answer means.
 * The values run from pharmacyPayParameters, which signs them, through pharmacyPayURL into the
 * POST of sendPharmacyPayRequest. From there a readable page is handed to the caller with the bill
 * pending, a page saying the order was already paid leads to confirmMedicinePayment, and anything
 * else shows the failure words. Confirmation asks the product server for the order's detail and
 * goes by its status.
 */
#include "shop/PharmacyPayment.h"

#include "core/AllMethod.h"
#include "core/MoneyText.h"
#include "core/OneTap.h"
#include "core/PaymentConfirmation.h"
#include "core/ServerBase.h"
#include "core/SignedInUserRecord.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/NSURLRequest.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "shop/QVKHaoyaoSignUtil.h"

namespace qv {

using pf::Value;

namespace {
std::string setting(const char* key) { return pf::Settings::shared().string(key); }

// The orders tab's words for a payment that could not be started.
void saysPayFailed() { pf::ProgressHUD::showErrorWithStatus("去支付跳转失败"); }
}  // namespace

// Splits whole fen into yuan and cents by integer division. The sign is written apart because -5 /
// 100 is 0 and would lose it: -5 fen gives f = 5, cents "5" padded to "05", and so "-0.050000".
// Two digits of cents plus "0000" make the six decimals.
std::string pharmacyPayAmount(const Value& yuan) {
    auto fen = fenFromYuan(yuan);
    if (!fen) return {};
    Fen f = *fen < 0 ? -*fen : *fen;
    std::string cents = std::to_string(f % 100);
    return (*fen < 0 ? "-" : "") + std::to_string(f / 100) + "." + (cents.size() < 2 ? "0" : "") + cents + "0000";
}

Value pharmacyPayParameters(const std::string& orderSn, const Value& amount, const std::string& productName,
                            const std::string& quantity) {
    // The calendar year ("yyyy"): the week-based year would write the next
    // year in the last days of December.
    pf::Date end = pf::NSCalendar::currentCalendar().dateByAddingUnit(pf::NSCalendarUnitDay, 1, pf::dateNow());
    std::string root = productServer() + "/vudadedUza";
    Value p = Value::dict({
        {"uuid", Value(setting("pharmacyPay.uuid"))},
        {"token", Value(setting("pharmacyPay.token"))},
        {"orderSn", Value(orderSn)},
        {"orderSource", Value(setting("pharmacyPay.orderSource"))},
        {"amount", Value(pharmacyPayAmount(amount))},
        {"notifyUrl", Value(pf::format("%@/ehaoyaopay/pay_notify.jsp", root))},
        {"returnUrl", Value(pf::format("%@/ehaoyaopay/pay_return.jsp", root))},
        {"orderDesc", "好药师支付中心测试"},
        {"productName", Value(productName)},
        {"quantity", Value(quantity)},
        {"channelKey", "alipay"},
        {"channelName", "支付宝"},
        {"payEndTime", Value(pf::NSDateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(end))},
        {"payType", "1"},
        {"payModel", "2"},
    });
    // The sign is computed over the fifteen entries above and added last. A parameter set or
    // changed after this line would not be covered by it.
    p.setObject(Value(QVKHaoyaoSignUtil::generateSignWithSecureKey(setting("pharmacyPay.secureKey"), p)), "sign");
    return p;
}

std::string pharmacyPayURL(const Value& parameters) {
    return setting("pharmacyPay.base") + "/external/pay?" + QVKHaoyaoSignUtil::createLinkString(parameters);
}

void sendPharmacyPayRequest(const std::shared_ptr<pf::HTTPRequestOperationManager>& client, const Value& parameters,
                            std::function<void(const Value& page)> done, std::function<void()> paidBefore) {
    // Any content type; the answer's bytes as they came.
    auto serializer = pf::HTTPResponseSerializer::serializer();
    serializer->setAcceptableContentTypes(std::nullopt);
    // Set on the client and not on this one request, so it replaces the serializer the client had
    // before.
    client->setResponseSerializer(serializer);
    pf::NSURLRequest request(pharmacyPayURL(parameters));
    request.setHTTPMethod("POST");
    // Taken out here so that the completion blocks hold only the order number, not the parameters
    // with their token.
    std::string orderSn = parameters["orderSn"].stringValue();
    // Joined before the request is queued; both completion blocks answer with this same part,
    // whichever of them runs.
    auto part = OneTap::join();
    auto operation = client->HTTPRequestOperationWithRequest(
        request,
        [done, orderSn, part](pf::HTTPRequestOperation& op, const Value&) {
            OneTap::answer(part, [&] {
                const std::string& bytes = op.responseData();
                pf::logLine(
                    pf::format("pharmacy pay page for order %@: %@ bytes", orderSn, std::to_string(bytes.size())));
                // No page to show (empty, or bytes that are not text) is no
                // blank page but a failed step.
                if (bytes.empty() || !pf::isValidUtf8(bytes)) return saysPayFailed();
                // The partner's page takes the payment from here on: the
                // order is pending until the product server knows it paid
                // (or the order's time limit), restart or not.
                PaymentConfirmation::handOver(medicineBill(orderSn), [&] {
                    if (done) done(Value(bytes));
                    return true;
                });
            });
        },
        [orderSn, part, paidBefore](pf::HTTPRequestOperation& op, const pf::NSError& error) {
            OneTap::answer(part, [&] {
                const std::string& page = op.responseData();
                // With no connection there is no response, and the case falls through to the
                // failure words. The bytes are checked as UTF-8 before the title is read from
                // them.
                if (op.response() && pf::isValidUtf8(page) && pf::htmlDocumentTitle(page) == "订单已支付") {
                    pf::logLine(pf::format("pharmacy partner says order %@ is paid", orderSn));
                    // Returns before saysPayFailed, so a person whose order is already paid is not
                    // told that the payment could not start.
                    return confirmMedicinePayment(orderSn, paidBefore);
                }
                pf::logLine(
                    pf::format("pharmacy pay request for order %@ failed: %@", orderSn, error.localizedDescription()));
                saysPayFailed();
            });
        });
    client->operationQueue().addOperation(operation);
}

std::string medicineOrderDetailURL(const std::string& orderSn) {
    // The two values are escaped differently because the user id is a segment of the path and the
    // order number a value in the query. orderId stays empty: the order is looked up by its number
    // alone.
    return pf::format("%@/medicineOrder/orderDetail/%@?orderId=&orderNo=%@", restBase(),
                      pf::escapingPathSegment(SignedInUserRecord::userIdText()),
                      pf::percentEscapeExcept(orderSn, "-._~"));
}

void confirmMedicinePayment(const std::string& orderSn, std::function<void()> done) {
    PaymentConfirmation::Road road;
    road.bill = medicineBill(orderSn);
    // The URL is built once, when the confirmation starts, so each ask of this road is for the
    // user signed in at that moment.
    road.ask = [url = medicineOrderDetailURL(orderSn)](PaymentConfirmation::Heard heard) {
        PaymentConfirmation::askProduct(
            url, AllMethod::GET,
            [](const pf::Value& answer) {
                const pf::Value& status = answer["data"]["orderInfo"]["status"];
                // An absent or null status does not count as paid, so an answer that carries no
                // order cannot confirm one. Otherwise "0" is unpaid and any other text, such as
                // "1", is paid.
                return !status.isNilOrNull() && status.description() != "0";
            },
            std::move(heard));
    };
    road.confirmed = done;
    road.whereToLook = "“订单”";
    // `done` is copied into `confirmed` first and moved only here; moving it earlier would leave
    // the other ending without its callback.
    road.unconfirmed = std::move(done);
    PaymentConfirmation::start(std::move(road));
}

}  // namespace qv
