// Fixture of the shop's screens: the doctor screens' fixture (the product
// server's stand-in, signed-in user "10001", a navigation controller, the
// login's placeholder) with the shop's classes and the demo's medicines and
// carts on the server.
#pragma once

#include <memory>
#include <string>

#include "peers/ShopDemo.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/PlaceholderViewController.h"
#include "shop/ShopClasses.h"
#include "tests/home/DoctorTest.h"

namespace qvtest {

inline const std::string kShopRest = "/vudadedUza/rest/";

class ShopTest : public DoctorTest {
protected:
    void SetUp() override {
        DoctorTest::SetUp();
        qv::registerShopClasses();
        std::string error;
        ASSERT_TRUE(shop.load(peers::shopDemoDataFolder(), &error)) << error;
        shop.install(server);
    }
    // Waits until the server has seen n requests whose path starts so and
    // their answers were handled.
    void awaitRequests(const std::string& tail, std::size_t n) {
        until([&] { return requestsTo(kShopRest + tail).size() >= n; }, tail.c_str());
        settleNetwork();
        pf::UIEvents::settle();
    }
    std::size_t sent(const std::string& tail) const { return requestsTo(kShopRest + tail).size(); }
    static pf::Value bodyOf(const peers::RecordedRequest& r) { return pf::parseJSON(r.decryptedBody.value_or(r.body)); }
    // The placeholder on top of the stack, standing for the class.
    std::shared_ptr<pf::PlaceholderViewController> placeholderOnTop(const std::string& name) const {
        auto p = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
        return p && p->standsFor() == name ? p : nullptr;
    }

    peers::ShopDemo shop;
};

}  // namespace qvtest
