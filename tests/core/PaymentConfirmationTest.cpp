// The step after a wallet's yes: the server's word decides, asked again on
// the run loop's clock, the bill pending meanwhile, never a failure.
#include <gtest/gtest.h>

#include <vector>

#include "core/PaymentConfirmation.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedState.h"
#include "platform/sdk/WalletSend.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "tests/support/TestSupport.h"

namespace {

using qv::PaymentConfirmation;

class PaymentConfirmationTest : public qvtest::AppTest {
protected:
    // A road whose server starts knowing the payment at the ask `knownFrom`
    // (0: never); every ask and ending is counted.
    PaymentConfirmation::Road road(int knownFrom, std::string bill = "visit:ADM1") {
        PaymentConfirmation::Road r;
        r.bill = std::move(bill);
        r.ask = [this, knownFrom](PaymentConfirmation::Heard heard) {
            ++asks;
            heard(knownFrom != 0 && asks >= knownFrom);
        };
        r.confirmed = [this] { ++confirmed; };
        r.whereToLook = "“订单”";
        r.unconfirmed = [this] { ++unconfirmed; };
        return r;
    }
    static void turn() { pf::RunLoop::main().drain(); }
    static std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const auto& a : pf::Inspector::alertLog()) out.push_back(a["message"].str());
        return out;
    }
    int asks = 0, confirmed = 0, unconfirmed = 0;
};

TEST_F(PaymentConfirmationTest, AsksUntilTheServerKnowsOrTheTriesRunOut) {
    pf::Settings::shared().set("pay.confirmTries", pf::Value(3));
    pf::Settings::shared().set("pay.confirmInterval", pf::Value(2));
    struct Case {
        int knownFrom, asks, confirmed, unconfirmed;
        std::vector<std::string> alerts;
    } cases[] = {
        {1, 1, 1, 0, {}},
        {3, 3, 1, 0, {}},  // known at the last ask
        {0, 3, 0, 1, {"支付结果确认中，请稍后在“订单”中查看"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knownFrom);
        const std::string bill = "visit:" + std::to_string(c.knownFrom);
        asks = confirmed = unconfirmed = 0;
        std::size_t alertsBefore = alerts().size();
        PaymentConfirmation::start(road(c.knownFrom, bill));
        turn();
        // While the server does not know, the overlay says so and the bill
        // is pending; nothing is said yet.
        if (c.knownFrom != 1) {
            EXPECT_EQ(pf::ProgressHUD::state().status, PaymentConfirmation::kPending);
            EXPECT_TRUE(PaymentConfirmation::isPending(bill));
            EXPECT_EQ(alerts().size(), alertsBefore);
            EXPECT_EQ(asks, 1);
            pf::RunLoop::main().advance(1.9);
            EXPECT_EQ(asks, 1);  // not before the interval
        }
        pf::RunLoop::main().advance(10);
        turn();
        EXPECT_EQ(asks, c.asks);
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(unconfirmed, c.unconfirmed);
        std::vector<std::string> all = alerts();
        std::vector<std::string> said(all.begin() + static_cast<std::ptrdiff_t>(alertsBefore), all.end());
        EXPECT_EQ(said, c.alerts);
        EXPECT_FALSE(pf::ProgressHUD::isVisible());
        // Confirmed: no longer pending. Unconfirmed: pending until its time
        // limit, so the bill is not offered again.
        EXPECT_EQ(PaymentConfirmation::isPending(bill), c.confirmed == 0);
        for (const std::string& a : said) {
            EXPECT_EQ(a.find("失败"), std::string::npos);
            EXPECT_EQ(a.find("成功"), std::string::npos);
        }
    }
}

TEST_F(PaymentConfirmationTest, APendingBillWaitsItsTimeLimitOrALoadThatShowsItPaid) {
    pf::Settings::shared().set("pay.confirmTries", pf::Value(1));
    PaymentConfirmation::start(road(0));
    turn();
    ASSERT_EQ(unconfirmed, 1);
    EXPECT_TRUE(PaymentConfirmation::isPending("visit:ADM1"));
    EXPECT_FALSE(PaymentConfirmation::isPending("visit:ADM2"));
    // The wall clock set forward an hour, then back two: the wait runs on.
    pf::stepVirtualWallClock(3600);
    EXPECT_TRUE(PaymentConfirmation::isPending("visit:ADM1"));
    pf::stepVirtualWallClock(-7200);
    pf::RunLoop::main().advance(1799);
    EXPECT_TRUE(PaymentConfirmation::isPending("visit:ADM1"));
    pf::RunLoop::main().advance(2);
    EXPECT_FALSE(PaymentConfirmation::isPending("visit:ADM1"));

    PaymentConfirmation::start(road(0));
    turn();
    PaymentConfirmation::settled("visit:ADM1");
    EXPECT_FALSE(PaymentConfirmation::isPending("visit:ADM1"));
}

TEST_F(PaymentConfirmationTest, ASecondStartOfTheSameBillDoesNotAskTwice) {
    pf::Settings::shared().set("pay.confirmTries", pf::Value(2));
    PaymentConfirmation::start(road(0));
    PaymentConfirmation::start(road(0));
    turn();
    EXPECT_EQ(asks, 1);
    pf::RunLoop::main().advance(10);
    turn();
    EXPECT_EQ(asks, 2);
    EXPECT_EQ(unconfirmed, 1);
    EXPECT_EQ(alerts().size(), 1u);
}

// A restart, clean or killed, ends the asks but keeps what is being
// confirmed: the bill still offers no payment until its time limit, while a
// bill the server knew is not kept.
TEST_F(PaymentConfirmationTest, ABillBeingConfirmedStaysSoAcrossARestart) {
    pf::Settings::shared().set("pay.confirmTries", pf::Value(3));
    PaymentConfirmation::start(road(0, "consult:asking"));
    turn();
    ASSERT_EQ(asks, 1);
    asks = 0;
    PaymentConfirmation::start(road(1, "consult:known"));
    turn();
    ASSERT_EQ(confirmed, 1);

    pf::SharedState::resetAll();
    pf::NSUserDefaults::standardUserDefaults().reload();
    EXPECT_TRUE(PaymentConfirmation::isPending("consult:asking"));
    EXPECT_FALSE(PaymentConfirmation::isPending("consult:known"));
    pf::RunLoop::main().advance(1799);
    EXPECT_TRUE(PaymentConfirmation::isPending("consult:asking"));
    pf::RunLoop::main().advance(2);
    EXPECT_FALSE(PaymentConfirmation::isPending("consult:asking"));
    pf::NSUserDefaults::standardUserDefaults().reload();
    EXPECT_FALSE(PaymentConfirmation::isPending("consult:asking")) << "forgotten on the disk too";
}

// A bill handed to a wallet is pending while the wallet holds it, and kept
// so across a restart only from the moment its payment may have left for the
// wallet's server: a process that ends with the wallet's pad up leaves it
// payable at once; one that ends after the payment left keeps it pending, and
// the next asks its server, whose word settles it. The wallet's server's
// certain no takes it off the disk though the pad stays up for another try.
TEST_F(PaymentConfirmationTest, ABillIsKeptPendingOnlyOnceItsPaymentMayHaveLeft) {
    pf::Settings::shared().set("pay.confirmTries", pf::Value(1));
    EXPECT_FALSE(PaymentConfirmation::handOver("consult:untaken", [] { return false; }));
    EXPECT_FALSE(PaymentConfirmation::isPending("consult:untaken")) << "no wallet took it";

    ASSERT_TRUE(PaymentConfirmation::handOver("consult:refused", [] { return true; }));
    EXPECT_TRUE(PaymentConfirmation::isPending("consult:refused"));
    PaymentConfirmation::refused("consult:refused");
    EXPECT_FALSE(PaymentConfirmation::isPending("consult:refused"));

    struct Case {
        const char* bill;
        std::vector<pf::WalletSend::Step> steps;  // what the wallet told
        bool pendingAfterARestart;
    } cases[] = {
        {"consult:pad-up", {}, false},
        {"consult:said-no", {pf::WalletSend::Step::Leaving, pf::WalletSend::Step::Refused}, false},
        {"consult:sent-known", {pf::WalletSend::Step::Leaving}, true},
        {"consult:sent-unknown", {pf::WalletSend::Step::Refused, pf::WalletSend::Step::Leaving}, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PaymentConfirmation::handOver(c.bill, [] { return true; }));
        for (auto step : c.steps) pf::WalletSend::tell(step);
        EXPECT_TRUE(PaymentConfirmation::isPending(c.bill)) << c.bill << ": its wallet holds it";
        // Its wallet still holds it: nothing asks yet.
        EXPECT_FALSE(PaymentConfirmation::resume(road(0, c.bill)));
    }
    EXPECT_EQ(asks, 0);

    pf::SharedState::resetAll();
    pf::Settings::shared().set("pay.confirmTries", pf::Value(1));
    pf::NSUserDefaults::standardUserDefaults().reload();
    for (const Case& c : cases) {
        EXPECT_EQ(PaymentConfirmation::isPending(c.bill), c.pendingAfterARestart) << c.bill;
        if (!c.pendingAfterARestart) {
            EXPECT_FALSE(PaymentConfirmation::resume(road(1, c.bill))) << c.bill;
        }
    }
    EXPECT_EQ(asks, 0) << "nothing to ask about a payment that never left";

    // The new process asks its server once: knowing it, the bill is settled.
    EXPECT_TRUE(PaymentConfirmation::resume(road(1, "consult:sent-known")));
    turn();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(PaymentConfirmation::isPending("consult:sent-known"));
    // Not knowing it, the bill stays pending until its time limit.
    asks = 0;
    EXPECT_TRUE(PaymentConfirmation::resume(road(0, "consult:sent-unknown")));
    turn();
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(unconfirmed, 1);
    EXPECT_FALSE(PaymentConfirmation::resume(road(0, "consult:sent-unknown")));
    EXPECT_TRUE(PaymentConfirmation::isPending("consult:sent-unknown"));
    pf::RunLoop::main().advance(1801);
    EXPECT_FALSE(PaymentConfirmation::isPending("consult:sent-unknown"));
}

// No kept end lies further than the order's own time limit ahead: an end
// kept years ahead (a clock set back, an edited file) ends within it.
TEST_F(PaymentConfirmationTest, AKeptEndIsNeverFurtherThanTheTimeLimitAhead) {
    const double now = pf::wallClockNow();
    struct Case {
        const char* bill;
        pf::Value end;
        bool pendingNow, pendingAfterTheLimit;
    } cases[] = {
        {"consult:ten-years", pf::Value(now + 10 * 365 * 86400.0), true, false},
        {"consult:in-time", pf::Value(now + 60), true, false},
        {"consult:not-a-time", pf::Value("forever"), false, false},
    };
    pf::Value kept = pf::Value::dict();
    for (const Case& c : cases) kept.setObject(c.end, c.bill);
    // Kept under the signed-in person's id ("-": nobody here).
    pf::NSUserDefaults::standardUserDefaults().setObject(pf::Value::dict({{"-", kept}}), "paymentsBeingConfirmed");
    pf::NSUserDefaults::standardUserDefaults().reload();
    for (const Case& c : cases) EXPECT_EQ(PaymentConfirmation::isPending(c.bill), c.pendingNow) << c.bill;
    pf::RunLoop::main().advance(1801);
    for (const Case& c : cases) EXPECT_EQ(PaymentConfirmation::isPending(c.bill), c.pendingAfterTheLimit) << c.bill;
}

}  // namespace
