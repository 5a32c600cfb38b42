// Fixture of the shop's order screens: the screen-test base (the product
// server's stand-in, user "10001" signed in, a navigation controller) with
// the shop's classes, the demo's doctors, consultation and medicine orders
// with the medicine orders' detail, delivery and notice routes, and the
// pharmacy partner's gateway on a port of its own.
#pragma once

#include <memory>
#include <string>

#include "peers/ConsultDemo.h"
#include "peers/DoctorWorldDemo.h"
#include "peers/PharmacyPayPeer.h"
#include "peers/ShopPaymentDemo.h"
#include "platform/foundation/Settings.h"
#include "shop/ShopClasses.h"
#include "tests/support/ServerScreenTest.h"

namespace qvtest {

class ShopPaymentTest : public ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        pf::PlaceholderViewController::registerPlaceholder("QVKLoginCtrl");
        qv::registerShopClasses();
        ASSERT_TRUE(installConsultWorld(doctors, demo));
        shop = std::make_unique<peers::ShopPaymentDemo>(demo);
        shop->install(server);
        ASSERT_GT(gateway.start(), 0);
        pf::Settings::shared().set("pharmacyPay.base", pf::Value(gateway.baseURL()));
    }
    void TearDown() override {
        gateway.stop();
        ServerScreenTest::TearDown();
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

    peers::DoctorWorldDemo doctors;
    peers::ConsultDemo demo;
    peers::PharmacyPayPeer gateway;
    std::unique_ptr<peers::ShopPaymentDemo> shop;
};

}  // namespace qvtest
