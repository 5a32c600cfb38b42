// Fixture of the order screens: the user centre's fixture (the product
// server's stand-in, signed-in user "10001", a navigation controller) with
// the orders classes, placeholders for the screens of subsystems not linked
// here, and the demo's consultation orders, wallets and bills on the server.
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
#include "tests/account/centre/CentreTest.h"

namespace qvtest {

inline const std::string kRest = "/vudadedUza/rest/";

class OrdersTest : public CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        for (const char* name : {"QVKLoginCtrl", "QVKUseRulesViewController"})
            pf::PlaceholderViewController::registerPlaceholder(name);
        qv::registerOrdersClasses();
        std::string error;
        ASSERT_TRUE(doctors.load(peers::doctorWorldDataFile(), &error)) << error;
        ASSERT_TRUE(demo.load(peers::consultDemoDataFile(), &error)) << error;
        demo.useDoctors(doctors);
        demo.install(server);
    }
    static void signOut() {
        auto& d = pf::NSUserDefaults::standardUserDefaults();
        for (const char* key : {"qwz_id", "user_id", "qwz_unifiedUserId"}) d.removeObjectForKey(key);
    }
    static bool seen(const std::string& text) {
        for (const auto& t : pf::Inspector::visibleTexts())
            if (t == text) return true;
        return false;
    }
    // Waits until the server has seen n requests whose path starts so, and
    // their answers were handled, the overlay gone.
    void awaitRequests(const std::string& prefix, std::size_t n) {
        until([&] { return requestsTo(prefix).size() >= n; }, prefix.c_str());
        settleNetwork();
        finishAnimations();  // the progress overlay's fade
    }

    peers::DoctorWorldDemo doctors;
    peers::ConsultDemo demo;
};

}  // namespace qvtest
