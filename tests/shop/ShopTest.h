// Fixture of the shop's screens: the doctor screens' fixture (the product
// server's stand-in, signed-in user "10001", a navigation controller, the
// home tab's classes) with the shop's classes, and small builders of the
// shop's answers.
#pragma once

#include <string>
#include <vector>

#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "shop/ShopClasses.h"
#include "tests/home/DoctorTest.h"

namespace qvtest {

inline const std::string kShopRest = "/vudadedUza/rest";
inline const std::string kShopList = kShopRest + "/medicineSearch/medicineList/";
inline const std::string kShopTypes = kShopRest + "/medicineSearch/medicineType";

class ShopTest : public DoctorTest {
protected:
    void SetUp() override {
        DoctorTest::SetUp();
        qv::registerShopClasses();
    }
    // Waits until the server has seen n requests whose path starts so, and
    // their answers were handled.
    void awaitRequests(const std::string& prefix, std::size_t n) {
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
};

}  // namespace qvtest
