// The shop's orders in the product server's demo: each user's delivery
// addresses (listed, saved new or changed, deleted) and the orders of the
// order form. saveOrder prices the lines from the shop's medicines, in
// whole fen: totalAmount is the goods, shareAmount the goods and the
// freight (8.00 under 100.00, none from 100.00 on); a medicine whose stock
// is short of the quantity refuses the order with status "301". An accepted order goes
// to the user's medicine orders that the consultation demo keeps, so the
// orders tab lists it ("待付款").
//
// Data file (peers/data/shop/orders.json): {"addresses": {"<user id>":
// [address…]}}. Handlers run on the server's threads; the data is guarded.
#pragma once

#include <memory>
#include <string>

#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

class ConsultDemo;
class ProductServer;
class ShopDemo;

class ShopOrdersDemo {
public:
    // The lines are priced from the shop's medicines; accepted orders join
    // the consultation demo's medicine orders. Both must outlive this demo's
    // routes.
    ShopOrdersDemo(ConsultDemo& orders, const ShopDemo& shop);
    ~ShopOrdersDemo();

    bool load(const std::string& jsonFile, std::string* error = nullptr);
    void install(ProductServer& server);

    pf::Value addresses(const std::string& userId) const;

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

// The demo's data file: shop/orders.json in the demo data folder.
std::string shopOrdersDemoDataFile();

}  // namespace peers
