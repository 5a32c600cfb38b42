// Fixture of the shop's screens: the screen-test base (the product server's
// stand-in, user "10001" signed in, a navigation controller) with the shop's
// classes, the login's placeholder and the demo's medicines and
// carts on the server, and small builders of the shop's list answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Look.h"
#include "peers/ShopDemo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/PlaceholderViewController.h"
#include "shop/ShopClasses.h"
#include "tests/support/ServerScreenTest.h"

namespace qvtest {

inline const std::string kShopRest = kRest;
inline const std::string kShopList = kShopRest + "medicineSearch/medicineList/";
inline const std::string kShopTypes = kShopRest + "medicineSearch/medicineType";

// The first button within the view (at any depth) whose title it is.
inline std::shared_ptr<pf::UIButton> buttonTitled(const pf::UIView& root, const std::string& title) {
    for (const auto& v : root.subviews()) {
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v); b && b->currentTitle() == title) return b;
        if (auto inner = buttonTitled(*v, title)) return inner;
    }
    return nullptr;
}

// The first switch within the view, at any depth.
inline std::shared_ptr<pf::UISwitch> switchIn(const pf::UIView& root) {
    for (const auto& v : root.subviews()) {
        if (auto s = std::dynamic_pointer_cast<pf::UISwitch>(v)) return s;
        if (auto inner = switchIn(*v)) return inner;
    }
    return nullptr;
}

class ShopTest : public ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        pf::PlaceholderViewController::registerPlaceholder("QVKLoginCtrl");
        qv::registerShopClasses();
        std::string error;
        ASSERT_TRUE(shop.load(peers::shopDemoDataFolder(), &error)) << error;
        shop.install(server);
    }
    // Waits until the server has seen n requests under the shop's base
    // whose path goes on so and their answers were handled.
    void awaitShopRequests(const std::string& tail, std::size_t n) {
        until([&] { return requestsTo(kShopRest + tail).size() >= n; }, tail.c_str());
        settleNetwork();
        pf::UIEvents::settle();
    }
    // The decrypted query of each request whose path starts so.
    std::vector<std::string> queriesTo(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& r : requestsTo(prefix)) out.push_back(r.decryptedQuery);
        return out;
    }
    // A medicine record of the list answers.
    static pf::Value medicine(int id, const std::string& name = "", double price = 12.5) {
        return pf::Value::dict(
            {{"id", id},
             {"goodsName", name.empty() ? "药" + std::to_string(id) : name},
             {"spee", "10片/盒"},
             {"price", price},
             {"images", pf::Value::array({pf::Value::dict(
                            {{"imgUrl", "/pic/m" + std::to_string(id) + ".png"}, {"medicineId", id}})})}});
    }
    static pf::Value page(int from, int to, int totals) {
        pf::Value rows = pf::Value::array();
        for (int i = from; i < to; ++i) rows.addObject(medicine(i));
        return pf::Value::dict({{"totals", totals}, {"pageData", rows}});
    }
    std::size_t sent(const std::string& tail) const { return requestsTo(kShopRest + tail).size(); }

    peers::ShopDemo shop;
};

}  // namespace qvtest
