// Fixture of the order screens: the doctor screens' fixture (the product
// server's stand-in, signed-in user "10001", a navigation controller, the
// login's placeholder) with the orders classes, and the demo's doctors,
// consultation orders, wallets and bills on the server.
#pragma once

#include <memory>
#include <string>

#include "orders/OrdersClasses.h"
#include "peers/ConsultDemo.h"
#include "peers/DemoSupport.h"
#include "peers/DoctorWorldDemo.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/PlaceholderViewController.h"
#include "tests/home/DoctorTest.h"

namespace qvtest {

inline const std::string kRest = "/vudadedUza/rest/";

class OrdersTest : public DoctorTest {
protected:
    void SetUp() override {
        DoctorTest::SetUp();
        pf::PlaceholderViewController::registerPlaceholder("QVKUseRulesViewController");
        qv::registerOrdersClasses();
        std::string error;
        ASSERT_TRUE(doctors.load(peers::doctorWorldDataFile(), &error)) << error;
        ASSERT_TRUE(demo.load(peers::consultDemoDataFile(), &error)) << error;
        demo.useDoctors(doctors);
        demo.install(server);
    }
    // Waits until the server has seen n requests whose path starts so, and
    // their answers were handled, the overlay gone.
    void awaitRequests(const std::string& prefix, std::size_t n) {
        until([&] { return requestsTo(prefix).size() >= n; }, prefix.c_str());
        settleNetwork();
        finishAnimations();  // the progress overlay's fade
    }

    // The pay sheet's Alipay row, once it has slid up (null when no sheet
    // shows).
    std::shared_ptr<pf::UIView> paySheet() {
        finishAnimations();
        return pf::Inspector::viewWithText("支付宝支付");
    }
    // The bill of the last payment split, as the server recorded it.
    std::string lastBill() const {
        auto bills = demo.bills();
        return bills.count() ? bills[bills.count() - 1]["userBillId"].stringValue() : std::string();
    }

    peers::DoctorWorldDemo doctors;
    peers::ConsultDemo demo;
};

}  // namespace qvtest
