// The medicine orders' detail, delivery and payment on the product server's
// demo, over the medicine orders that ConsultDemo keeps (the orders tab's):
//   - "medicineOrder/orderDetail/{user}?orderId=&orderNo=": the user's order
//     by id, or by number when the id is empty: orderInfo (orderNo,
//     address, totalAmount, the goods total taken in fen from the lines when
//     the order has none, shareAmount, status, and for a paid order the
//     carrier and parcel number) and its lines;
//   - "medicineOrder/orderExpress/{code}/{parcel}": the parcel's trace, five
//     entries, newest first, once the order is paid;
//   - "/vudadedUza/ehaoyaopay/pay_notify.jsp": the pharmacy partner's pay
//     notice (a form signed with pharmacyPay.secureKey); it marks the order
//     paid when the sign checks and the amount is its shareAmount in fen,
//     and reads "success" or "fail";
//   - "/vudadedUza/ehaoyaopay/pay_return.jsp": the page the partner sends
//     the user back to.
#pragma once

#include <memory>
#include <string>

#include "peers/StateChanges.h"

namespace peers {

class ConsultDemo;
class ProductServer;

class ShopPaymentDemo {
public:
    // The orders are the consultation demo's; it must outlive the routes.
    explicit ShopPaymentDemo(ConsultDemo& orders);
    ~ShopPaymentDemo();

    // Registers the routes (replacing routes of the same patterns).
    void install(ProductServer& server);

    // The parcel number the demo gives an order, and its carrier.
    static std::string parcelNumber(const std::string& orderNo);
    static constexpr const char* kCarrierCode = "shunfeng";
    static constexpr const char* kCarrierName = "顺丰速运";

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

}  // namespace peers
