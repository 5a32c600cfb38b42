// Fixture of the order form and the address screens: the screen-test base
// (the product server's stand-in, user "10001" signed in, a navigation
// controller) with the shop's classes, an address list answer, and a log of
// the address notifications.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "shop/ShopClasses.h"
#include "tests/support/ServerScreenTest.h"

namespace qvtest {

inline const std::string kAddressList = "/vudadedUza/rest/consigneeAddress/getAddressList/10001";
inline const std::string kAddressSave = "/vudadedUza/rest/consigneeAddress/save";
inline const std::string kSaveOrder = "/vudadedUza/rest/medicineOrder/saveOrder";

inline pf::Value shopAddresses() {
    using pf::Value;
    return Value::array({
        Value::dict({{"id", "AD1"},
                     {"username", "王小明"},
                     {"mobilePhone", "13800000000"},
                     {"province", "北京"},
                     {"city", "朝阳"},
                     {"country", ""},
                     {"address", "建国路 88 号"}}),
        Value::dict({{"id", "AD2"},
                     {"username", "李芳"},
                     {"mobilePhone", "13900000001"},
                     {"province", "广东"},
                     {"city", "广州"},
                     {"country", "天河区"},
                     {"address", "体育西路 1 号"}}),
    });
}

// The address notifications seen, in order, with their user info.
struct AddressNotifications {
    std::vector<std::pair<std::string, pf::Value>> seen;
    AddressNotifications() {
        for (const char* name : {"resfreshAddress_Noti", "resfreshAdressNotification"})
            pf::NSNotificationCenter::defaultCenter().addObserver(
                this, name, [this](const pf::NSNotification& n) { seen.emplace_back(n.name, n.userInfo); });
    }
    ~AddressNotifications() { pf::NSNotificationCenter::defaultCenter().removeObserver(this); }
};

class ShopOrderTest : public ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        pf::PlaceholderViewController::registerPlaceholder("QVKLoginCtrl");
        qv::registerShopClasses();
        server.route("GET", kAddressList, peers::RouteEffect::Reads,
                     peers::Answer::json(pf::Value::dict({{"success", "true"}, {"data", shopAddresses()}})));
    }
};

}  // namespace qvtest
