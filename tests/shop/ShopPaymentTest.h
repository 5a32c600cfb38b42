// Fixture of the shop's order screens: the orders fixture (the product
// server's stand-in with the demo's consultation and medicine orders, user
// "10001" signed in, a navigation controller) with the shop's classes, the
// medicine orders' detail, delivery and notice routes, and the pharmacy
// partner's gateway on a port of its own.
#pragma once

#include <memory>
#include <string>

#include "peers/PharmacyPayPeer.h"
#include "peers/ShopPaymentDemo.h"
#include "platform/foundation/Settings.h"
#include "shop/ShopClasses.h"
#include "tests/orders/OrdersTest.h"

namespace qvtest {

class ShopPaymentTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        qv::registerShopClasses();
        shop = std::make_unique<peers::ShopPaymentDemo>(demo);
        shop->install(server);
        ASSERT_GT(gateway.start(), 0);
        pf::Settings::shared().set("pharmacyPay.base", pf::Value(gateway.baseURL()));
    }
    void TearDown() override {
        gateway.stop();
        OrdersTest::TearDown();
    }
    // startAfresh, the gateway's address kept.
    void afresh() {
        startAfresh();
        pf::Settings::shared().set("pharmacyPay.base", pf::Value(gateway.baseURL()));
    }
    // The demo's medicine order by number, as the server keeps it.
    pf::Value storedOrder(const std::string& orderNo) {
        pf::Value found;
        demo.changeMedicineOrder("", "", orderNo, [&](pf::Value& o) { found = o; });
        return found;
    }
    // Waits until the gateway has seen n requests and their answers were
    // handled.
    void awaitGateway(std::size_t n) {
        until([&] { return gateway.requests().size() >= n; }, "the gateway's requests");
        settleNetwork();
        finishAnimations();
    }

    peers::PharmacyPayPeer gateway;
    std::unique_ptr<peers::ShopPaymentDemo> shop;
};

}  // namespace qvtest
