// Fixture of the order screens: the screen-test base (the product server's
// stand-in, user "10001" signed in, a navigation controller) with the orders
// classes, placeholders for the screens of other subsystems that they open,
// and the demo's doctors, consultation orders, wallets and bills on the
// server.
#pragma once

#include <memory>
#include <string>

#include "core/PaymentConfirmation.h"
#include "orders/OrdersClasses.h"
#include "peers/ConsultDemo.h"
#include "peers/DemoSupport.h"
#include "peers/DoctorWorldDemo.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/PlaceholderViewController.h"
#include "platform/ui/UIButton.h"
#include "tests/support/ServerScreenTest.h"

namespace qvtest {

class OrdersTest : public ServerScreenTest {
protected:
    void SetUp() override {
        ServerScreenTest::SetUp();
        for (const char* name :
             {"QVKLoginCtrl", "QVKInfoEvalCtrl", "QVKMyAskRecordCOntrollerViewController", "QVKUseRulesViewController"})
            pf::PlaceholderViewController::registerPlaceholder(name);
        qv::registerOrdersClasses();
        ASSERT_TRUE(installConsultWorld(doctors, demo));
    }
    // The pay sheet's Alipay row, once it has slid up (null when no sheet
    // shows).
    std::shared_ptr<pf::UIView> paySheet() {
        finishAnimations();
        return pf::Inspector::viewWithText("支付宝支付");
    }
    // The older order screen's button across its foot, by the titles it
    // takes (null when none shows).
    static std::shared_ptr<pf::UIButton> footButton() {
        for (const char* title :
             {"缴费", "继续缴费", "评价", "申请退费", "退费成功", "退费中", qv::PaymentConfirmation::kPending})
            if (auto b = pf::Inspector::buttonWithTitle(title)) return b;
        return nullptr;
    }
    // Lets a payment confirmation run its asks to the end on the virtual
    // clock (up to four, two seconds apart).
    void runConfirmation() {
        for (int i = 0; i < 4; ++i) {
            settleNetwork();
            pf::RunLoop::main().advance(2);
        }
        settleNetwork();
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
