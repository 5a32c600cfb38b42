// Fixture of the order form and the address screens: the orders screens'
// fixture (product server stand-in, signed-in user "10001", navigation
// controller, login placeholder, the orders tab's placeholders such as the
// medicine order detail) with the shop's classes, an address list answer,
// and a log of the address notifications.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "shop/ShopClasses.h"
#include "tests/orders/OrdersTest.h"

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

class ShopOrderTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        qv::registerShopClasses();
        server.route("GET", kAddressList,
                     peers::Answer::json(pf::Value::dict({{"success", "true"}, {"data", shopAddresses()}})));
    }
    static std::vector<std::string> alertTitles() {
        std::vector<std::string> out;
        for (const auto& a : pf::Inspector::alertLog()) out.push_back(a["title"].stringValue());
        return out;
    }
    // Whether a label or button title within the view reads the text.
    static bool showsText(const std::shared_ptr<pf::UIView>& view, const std::string& text) {
        if (!view) return false;
        if (auto l = std::dynamic_pointer_cast<pf::UILabel>(view); l && l->text() == text) return true;
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(view); b && b->currentTitle() == text) return true;
        for (const auto& v : view->subviews())
            if (showsText(v, text)) return true;
        return false;
    }
    static std::string bodyOf(const peers::RecordedRequest& r) { return r.decryptedBody.value_or(r.body); }
};

}  // namespace qvtest
