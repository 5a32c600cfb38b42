// Fixture of the shop's screens: the doctor screens' fixture (the product
// server's stand-in, signed-in user "10001", a navigation controller, the
// login's placeholder) with the shop's classes and the demo's medicines and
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
#include "tests/home/DoctorTest.h"

namespace qvtest {

inline const std::string kShopRest = "/vudadedUza/rest/";
inline const std::string kShopList = kShopRest + "medicineSearch/medicineList/";
inline const std::string kShopTypes = kShopRest + "medicineSearch/medicineType";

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
    // The same for a whole path prefix, letting animations end.
    void awaitRequestsTo(const std::string& prefix, std::size_t n) {
        until([&] { return requestsTo(prefix).size() >= n; }, prefix.c_str());
        settleNetwork();
        finishAnimations(0.5);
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
    static pf::Value bodyOf(const peers::RecordedRequest& r) { return pf::parseJSON(r.decryptedBody.value_or(r.body)); }
    // The placeholder on top of the stack, standing for the class.
    std::shared_ptr<pf::PlaceholderViewController> placeholderOnTop(const std::string& name) const {
        auto p = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
        return p && p->standsFor() == name ? p : nullptr;
    }

    peers::ShopDemo shop;
};

}  // namespace qvtest
