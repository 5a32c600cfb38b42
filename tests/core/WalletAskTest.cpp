// A bill left pending because its wallet's server could not be reached: the
// wallet is asked again while a screen of orders shows it, with waits that
// double while it still cannot be reached, and its word ends the wait.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "core/PaymentConfirmation.h"
#include "core/SignedInUserRecord.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CurlEngine.h"
#include "platform/sdk/WalletAnswer.h"
#include "platform/sdk/WalletSend.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "tests/platform/net/RawServer.h"
#include "tests/support/ScreenTest.h"

namespace wallet_ask_test {

using qv::PaymentConfirmation;

class WalletAskTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        qvtest::ScreenTest::SetUp();
        pf::Settings::shared().set("alipay.base", pf::Value(wallet_.url("")));
        pf::Settings::shared().set("pay.confirmTries", pf::Value(1));
        pf::Settings::shared().set("pay.walletAskFirst", pf::Value(2));
        pf::Settings::shared().set("pay.walletAskLongest", pf::Value(16));
        orders_ = std::make_shared<pf::UIViewController>();
        nav_ = std::make_shared<pf::UINavigationController>(orders_);
        show(nav_);
        finishAnimations();
        PaymentConfirmation::watch(*orders_, [this] { ++updates_; });
    }

    // A bill whose wallet's answer was lost, and whose server did not know
    // it when the road asked: pending, its wallet's query kept.
    void leaveUnconfirmed(const std::string& bill) {
        ASSERT_TRUE(PaymentConfirmation::handOver(bill, [] { return true; }));
        pf::WalletSend::tell(pf::WalletSend::Step::Leaving,
                             pf::WalletAnswer::query("alipay", pf::Value::dict({{"out_trade_no", pf::Value(bill)},
                                                                                {"attempt", pf::Value("a1")}})));
        PaymentConfirmation::Road road;
        road.bill = bill;
        road.ask = [](PaymentConfirmation::Heard heard) { heard(false); };
        road.whereToLook = "“订单”";
        PaymentConfirmation::start(road);
        settle();
    }

    // Every ask's answer handled.
    static void settle() {
        pf::RunLoop::main().drain();
        settleNetwork();
        pf::RunLoop::main().drain();
    }
    // Moves the clock in small steps, each ask's answer handled before the next.
    static void pass(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.5) {
            pf::RunLoop::main().advance(0.5);
            settle();
        }
    }
    int asked() { return static_cast<int>(wallet_.requests().size()); }
    static void signIn(const char* id) {
        auto& d = pf::NSUserDefaults::standardUserDefaults();
        d.setObject(pf::Value(id), "qwz_id");
        d.setObject(pf::Value(id), "user_id");
    }

    // The wallet's server: it drops every connection without a word until
    // it is reachable, then answers its word.
    std::string word_;
    std::atomic<bool> reachable_{false};
    qvtest::RawServer wallet_{[this](const std::string&) -> std::optional<std::string> {
        if (!reachable_) return std::nullopt;
        return qvtest::httpAnswer(200, {"Content-Type: text/plain"}, word_);
    }};
    std::shared_ptr<pf::UIViewController> orders_;
    std::shared_ptr<pf::UINavigationController> nav_;
    int updates_ = 0;
};

}  // namespace wallet_ask_test

using namespace wallet_ask_test;

TEST_F(WalletAskTest, AWalletThatCannotBeReachedIsAskedAgainWithWaitsThatDoubleUntilItSays) {
    struct Case {
        const char* word;
        bool pendingAfter;  // closed unpaid frees it; paid waits for its server
    } cases[] = {{"TRADE_CLOSED", false}, {"TRADE_SUCCESS", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const std::string bill = std::string("consult:") + c.word;
        reachable_ = false;
        updates_ = 0;
        const int before = asked();
        // Its server not knowing it, the wallet is asked at once, the
        // orders showing; then after 2, 4, 8, 16 and 16 s, however often the
        // screen draws it meanwhile.
        leaveUnconfirmed(bill);
        EXPECT_EQ(asked(), before + 1);
        EXPECT_TRUE(PaymentConfirmation::isPending(bill));
        settle();
        EXPECT_EQ(asked(), before + 1);
        const double waits[] = {2, 4, 8, 16, 16};
        int n = 1;
        for (double wait : waits) {
            pass(wait - 0.5);
            EXPECT_TRUE(PaymentConfirmation::isPending(bill));
            settle();
            EXPECT_EQ(asked(), before + n) << "not before " << wait << " s";
            pass(0.5);
            EXPECT_EQ(asked(), before + ++n) << "after " << wait << " s";
        }
        EXPECT_TRUE(PaymentConfirmation::isPending(bill));
        EXPECT_EQ(updates_, 0);

        // The wallet back: its word at the next ask ends the wait.
        word_ = c.word;
        reachable_ = true;
        pass(16);
        EXPECT_EQ(asked(), before + n + 1);
        EXPECT_EQ(updates_, 1) << "the screen reads its orders again";
        EXPECT_EQ(PaymentConfirmation::isPending(bill), c.pendingAfter);
        // Said once, it is not asked again.
        settle();
        pass(40);
        EXPECT_EQ(asked(), before + n + 1);
    }
}

TEST_F(WalletAskTest, NothingIsAskedWhileNoScreenOfOrdersShows) {
    // Another screen over the orders: the bill shown pending elsewhere
    // (a tap's guard) asks nothing while no screen of orders shows.
    nav_->pushViewController(std::make_shared<pf::UIViewController>(), false);
    finishAnimations();
    leaveUnconfirmed("consult:hidden");
    EXPECT_TRUE(PaymentConfirmation::isPending("consult:hidden"));
    settle();
    pass(40);
    EXPECT_EQ(asked(), 0);

    // Back on the orders, drawn again: asked, and again after its wait.
    nav_->popViewControllerAnimated(false);
    finishAnimations();
    EXPECT_TRUE(PaymentConfirmation::isPending("consult:hidden"));
    settle();
    EXPECT_EQ(asked(), 1);
    pass(2);
    EXPECT_EQ(asked(), 2);

    // Left mid-wait: the ask due meanwhile waits for the orders to show.
    nav_->pushViewController(std::make_shared<pf::UIViewController>(), false);
    finishAnimations();
    pass(30);
    EXPECT_EQ(asked(), 2);
}

TEST_F(WalletAskTest, AWalletStillHoldingTheBillOrARoadAskingIsNotAsked) {
    // The wallet's page is up: asking now would close the attempt it is
    // confirming.
    ASSERT_TRUE(PaymentConfirmation::handOver("consult:on-the-pad", [] { return true; }));
    pf::WalletSend::tell(pf::WalletSend::Step::Leaving,
                         pf::WalletAnswer::query("alipay", pf::Value::dict({{"attempt", pf::Value("a2")}})));
    EXPECT_TRUE(PaymentConfirmation::isPending("consult:on-the-pad"));
    settle();
    pass(20);
    EXPECT_EQ(asked(), 0);

    // A bill whose wallet answers no question (the pharmacy's page) waits
    // for its server alone.
    ASSERT_TRUE(PaymentConfirmation::handOver("medicine:page", [] { return true; }));
    pf::WalletSend::tell(pf::WalletSend::Step::Leaving);
    PaymentConfirmation::refused("consult:on-the-pad");
    PaymentConfirmation::Road road;
    road.bill = "medicine:page";
    road.ask = [](PaymentConfirmation::Heard heard) { heard(false); };
    road.whereToLook = "“订单”";
    PaymentConfirmation::start(road);
    settle();
    EXPECT_TRUE(PaymentConfirmation::isPending("medicine:page"));
    settle();
    pass(20);
    EXPECT_EQ(asked(), 0);
}

// The wallet answered without a word and no screen confirms the bill: no
// longer the wallet's, it is asked about as one its server did not know.
TEST_F(WalletAskTest, ABillTheWalletLetGoWithNoScreenToConfirmItIsAskedAbout) {
    const std::string bill = "consult:let-go";
    ASSERT_TRUE(PaymentConfirmation::handOver(bill, [] { return true; }));
    pf::WalletSend::tell(pf::WalletSend::Step::Leaving,
                         pf::WalletAnswer::query("alipay", pf::Value::dict({{"out_trade_no", pf::Value(bill)},
                                                                            {"attempt", pf::Value("a3")}})));
    settle();
    pass(20);
    EXPECT_EQ(asked(), 0) << "held by the wallet";

    word_ = "TRADE_CLOSED";
    reachable_ = true;
    PaymentConfirmation::walletLetGo(bill);
    settle();
    EXPECT_EQ(asked(), 1);
    EXPECT_FALSE(PaymentConfirmation::isPending(bill));
    EXPECT_EQ(updates_, 1);
}

// A bill is the person's who paid it: once they sign out, the next person's
// screens of orders neither show it pending nor have its wallet asked; the
// same person signed in again finds it pending and asked about as before.
TEST_F(WalletAskTest, ABillOfAPersonWhoSignedOutIsNeitherAskedAboutNorShownToTheNext) {
    const std::string bill = "consult:first-person";
    signIn("10001");
    leaveUnconfirmed(bill);
    EXPECT_EQ(asked(), 1);
    pass(2);
    EXPECT_EQ(asked(), 2);

    qv::SignedInUserRecord::signOut();
    signIn("10002");
    EXPECT_FALSE(PaymentConfirmation::isPending(bill));
    settle();
    pass(60);
    EXPECT_EQ(asked(), 2) << "the next person's orders ask nothing of it";
    EXPECT_FALSE(PaymentConfirmation::isPending(bill));

    qv::SignedInUserRecord::signOut();
    signIn("10001");
    EXPECT_TRUE(PaymentConfirmation::isPending(bill));
    settle();
    EXPECT_EQ(asked(), 3) << "its person's orders ask again";
    word_ = "TRADE_CLOSED";
    reachable_ = true;
    pass(16);
    EXPECT_EQ(asked(), 4);
    EXPECT_FALSE(PaymentConfirmation::isPending(bill));
    EXPECT_EQ(updates_, 1);
}

// A road still asking its server when its person signs out ends there,
// without a word to whoever signs in next; its bill stays the person's.
TEST_F(WalletAskTest, ARoadOfAPersonWhoSignedOutAsksNoMore) {
    pf::Settings::shared().set("pay.confirmTries", pf::Value(4));
    signIn("10001");
    int asks = 0;
    PaymentConfirmation::Road road;
    road.bill = "consult:asking";
    road.ask = [&asks](PaymentConfirmation::Heard heard) {
        ++asks;
        heard(false);
    };
    road.whereToLook = "“订单”";
    int unconfirmed = 0;
    road.unconfirmed = [&unconfirmed] { ++unconfirmed; };
    PaymentConfirmation::start(road);
    settle();
    EXPECT_EQ(asks, 1);

    qv::SignedInUserRecord::signOut();
    signIn("10002");
    pass(20);
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(unconfirmed, 0);
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_FALSE(pf::ProgressHUD::state().visible);
    EXPECT_FALSE(PaymentConfirmation::isPending("consult:asking"));

    // Its person back: the order screen's resume asks its server again.
    qv::SignedInUserRecord::signOut();
    signIn("10001");
    EXPECT_TRUE(PaymentConfirmation::isPending("consult:asking"));
    EXPECT_TRUE(PaymentConfirmation::resume(road));
    settle();
    EXPECT_EQ(asks, 2);
}
