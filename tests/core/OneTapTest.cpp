// One tap, one change: a button on the kit's rule takes one tap until what
// the tap sent, and what its answers sent after it, has answered or failed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/AllMethod.h"
#include "core/AllMethodDelegate.h"
#include "core/OneTap.h"
#include "core/ServerBase.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIEvents.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestSupport.h"

using peers::Answer;
using peers::Fault;
using pf::Value;
using qv::AllMethod;

namespace {

const char* kPay = "/vudadedUza/rest/orderPay/addPayList/*";
const char* kConfirm = "/vudadedUza/rest/orderPay/updateOrderLedPay/{bill}";

// A screen whose pay button records a split; the split's answer confirms
// the bill. It counts its taps that ran and the answers it got.
class PayScreen : public pf::UIViewController, public qv::AFOperationObjectDelegate {
public:
    static constexpr long kSplit = 3, kBill = 4;
    int ran = 0;
    std::vector<long> answers;
    std::shared_ptr<pf::UIButton> button;
    bool sends = true;

    void viewDidLoad() override {
        button = std::make_shared<pf::UIButton>(pf::CGRectMake(0, 100, 100, 44));
        button->setTitle(std::string("去结算"), pf::UIControlStateNormal);
        button->addTarget(qv::oneTap(pf::action(*this, "pay", &PayScreen::pay)), pf::UIControlEventTouchUpInside);
        view()->addSubview(button);
    }
    void pay() {
        ++ran;
        if (sends) send("/orderPay/addPayList/AO1/10001/,C/,10.00", kSplit);
    }
    void send(const std::string& path, long tag) {
        AllMethod::postData(Value(), shared_from_this(), qv::restBase() + path, AllMethod::POST, tag, Value(), true);
    }
    void afOperationAndObject(pf::HTTPRequestOperation&, const std::string&, long tag, const Value&) override {
        answers.push_back(tag);
        if (tag == kSplit) send("/orderPay/updateOrderLedPay/UB1", kBill);
    }
};

class OneTapTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_GT(server.start(), 0);
        pf::Settings::shared().set("server.product", Value(server.baseURL()));
        server.route("POST", kPay, peers::RouteEffect::Changes, Answer::json(Value::dict({{"success", "true"}})));
        server.route("POST", kConfirm, peers::RouteEffect::Changes, Answer::json(Value::dict({{"success", "true"}})));
        screen = std::make_shared<PayScreen>();
        show(screen);
    }
    void TearDown() override {
        server.releaseStalls();
        settleNetwork();
        server.stop();
        ScreenTest::TearDown();
    }
    void tap() { ASSERT_TRUE(pf::UIEvents::tap(screen->button)); }
    // A tap while the change is out: the overlay takes the touch, and the
    // button's action sent by another way in (a key) is held by the tap.
    void tapWhileOut() {
        EXPECT_FALSE(pf::UIEvents::tap(screen->button)) << "the change's wait takes the touch";
        screen->button->sendActionsForControlEvents(pf::UIControlEventTouchUpInside);
    }
    std::size_t seen(const std::string& part) {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.decryptedPath.find(part) != std::string::npos;
        return n;
    }
    void waitSeen(const std::string& part, std::size_t n) {
        ASSERT_TRUE(qvtest::waitFor([&] { return seen(part) >= n; })) << part;
    }

    peers::ProductServer server;
    std::shared_ptr<PayScreen> screen;
};

TEST_F(OneTapTest, ASecondTapWhileTheChangeIsOutDoesNothingUntilItsLastAnswer) {
    // The split is held at the server: taps meanwhile send nothing.
    server.fail("POST", kPay, Fault::stall());
    tap();
    waitSeen("addPayList", 1);
    tapWhileOut();
    tapWhileOut();
    EXPECT_EQ(screen->ran, 1);

    // The split's answer sends the confirmation, which joins the same tap.
    std::atomic<bool> confirmHeld{true};
    server.route("POST", kConfirm, peers::RouteEffect::Changes, [&](const peers::RecordedRequest&) {
        for (int i = 0; i < 1000 && confirmHeld; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Answer::json(Value::dict({{"success", "true"}}));
    });
    server.clearFaults();
    server.releaseStalls();
    waitSeen("updateOrderLedPay", 1);
    tapWhileOut();
    EXPECT_EQ(screen->ran, 1) << "held through the confirmation the answer sent";

    confirmHeld = false;
    settleNetwork();
    EXPECT_EQ(screen->answers, (std::vector<long>{PayScreen::kSplit, PayScreen::kBill}));
    EXPECT_EQ(seen("addPayList"), 1u);
    EXPECT_EQ(seen("updateOrderLedPay"), 1u);

    // All answered: the next tap is a new change.
    tap();
    settleNetwork();
    EXPECT_EQ(screen->ran, 2);
    EXPECT_EQ(seen("addPayList"), 2u);
}

TEST_F(OneTapTest, AFailedRequestLetsTheTapGoAndATapThatSendsNothingHoldsNothing) {
    struct Case {
        const char* what;
        Fault fault;
    } cases[] = {{"a server error", Fault::withStatus(500)}, {"a closed connection", Fault::closeConnection()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearFaults();
        server.fail("POST", kPay, c.fault);
        int before = screen->ran;
        tap();
        settleNetwork();
        tap();
        settleNetwork();
        EXPECT_EQ(screen->ran, before + 2);
    }
    // A tap refused before sending (a form not filled in) holds nothing.
    screen->sends = false;
    int before = screen->ran;
    tap();
    tap();
    EXPECT_EQ(screen->ran, before + 2);
}

TEST_F(OneTapTest, OneTapSharedByTwoWaysInHoldsBoth) {
    // A button and the keyboard's return key that send the same change.
    qv::OneTap tap;
    server.fail("POST", kPay, Fault::stall());
    int sent = 0;
    auto send = [&] {
        ++sent;
        screen->send("/orderPay/addPayList/AO1/10001/,C/,10.00", PayScreen::kSplit);
    };
    auto button = tap.action([&](const std::shared_ptr<pf::NSObject>&) { send(); });
    button(nullptr);
    EXPECT_TRUE(tap.held());
    EXPECT_FALSE(tap.run(send)) << "the return key while the button's change is out";
    button(nullptr);
    EXPECT_EQ(sent, 1);
    server.clearFaults();
    server.releaseStalls();
    settleNetwork();
    EXPECT_FALSE(tap.held());
    EXPECT_TRUE(tap.run(send));
    settleNetwork();
    EXPECT_EQ(sent, 2);
}

}  // namespace
