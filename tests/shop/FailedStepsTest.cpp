// Every shop step that asks a server and fails (the server's error, a broken
// answer, a stall) says so in the shop's words and keeps what the screen
// showed: the address list, the order form's order, the order's detail and
// its payment at the pharmacy partner.
#include <gtest/gtest.h>

#include "platform/ui/UIEvents.h"
#include "platform/ui/ViewFinders.h"
#include "shop/QVKAddressListViewController.h"
#include "shop/QVKOrderClearController.h"
#include "shop/QVKSubmitOrderViewController.h"
#include "tests/shop/ShopOrderTest.h"
#include "tests/shop/ShopPaymentTest.h"

namespace shop_failed_steps_test {

using pf::Value;
using qvtest::Failure;
using qvtest::kRest;

// The partner answers a page, not JSON: its broken answers are bytes that
// are not text and an empty page.
peers::Fault pageFault(Failure failure) {
    // Only these three kinds need a page's own form. Every other failure gets the same fault as
    // the JSON servers, through faultOf.
    switch (failure) {
        case Failure::NotJSON:
            return peers::Fault::garbage();
        case Failure::WrongTypes:
            return peers::Fault::garbage("");
        case Failure::Stall:
            return peers::Fault::stall(2);
        default:
            return qvtest::faultOf(failure);
    }
}

class FailedStepsTest : public qvtest::ShopPaymentTest {
protected:
    // The base prepares the server first; the address route is then added to it.
    void SetUp() override {
        ShopPaymentTest::SetUp();
        serveAddresses();
    }
    void serveAddresses() {
        server.route("GET", qvtest::kAddressList, peers::RouteEffect::Reads,
                     peers::Answer::json(Value::dict({{"success", "true"}, {"data", qvtest::shopAddresses()}})));
    }
    // Gives the first of these titles that a button carries, or "" when none does. A bar lost
    // after a failure therefore changes the compared text.
    static std::string barTitle() {
        for (const char* title : {"去结算", "已支付", "已取消", "确认中"})
            if (pf::Inspector::buttonWithTitle(title)) return title;
        return "";
    }
    // Writes the rows of each section in order: sections of 1 and 3 rows give "1,3,". A missing
    // table gives its own words, so it is not mistaken for a table without sections, which gives
    // "".
    static std::string rowsShown() {
        auto t = table();
        if (!t) return "no table";
        std::string out;
        for (std::int64_t s = 0; s < t->numberOfSections(); ++s)
            out += std::to_string(t->numberOfRowsInSection(s)) + ",";
        return out;
    }
};

// Runs every step against every kind of failure. Each round opens the screen while the servers
// still answer, notes what it shows, arranges the fault, repeats the request and compares.
TEST_F(FailedStepsTest, EachStepSaysItFailedAndKeepsWhatTheScreenShowed) {
    struct Step {
        const char* name;
        std::string method, route;  // the failing request; "" for the pharmacy gateway
        // Brings the screen to its filled state before returning, because shown() is read right
        // after it and serves as the expected value.
        std::function<std::shared_ptr<pf::UIViewController>()> open;
        std::function<void(pf::UIViewController&)> again;
        std::function<std::string()> shown;
        const char* says;
    };
    // Shared by the detail and payment steps. The wait for the bar's title matters: without it the
    // text noted for comparison could be that of a screen still loading.
    auto orderDetail = [this] {
        auto screen = std::make_shared<qv::QVKOrderClearController>();
        screen->setValueForKey(Value("M2016060101"), "orderSn");
        push(screen);
        until([] { return barTitle() == "去结算"; }, "the order's detail");
        return screen;
    };
    auto detailShown = [this] { return rowsShown() + barTitle() + (seen("复方丹参片") ? " line" : ""); };
    const Step steps[] = {
        {"address list", "GET", qvtest::kAddressList,
         [this] {
             auto screen = std::make_shared<qv::QVKAddressListViewController>();
             push(screen);
             until([] { return seen("李芳"); }, "the addresses");
             return screen;
         },
         [](pf::UIViewController& s) { static_cast<qv::QVKAddressListViewController&>(s).getAddressList(); },
         [] { return rowsShown() + (seen("王小明") && seen("李芳") ? "both" : ""); }, "加载数据失败"},
        {"order form", "POST", qvtest::kSaveOrder,
         [this] {
             // The order line and the kind are set before the push, so the form has them when it
             // comes on screen.
             auto form = std::make_shared<qv::QVKSubmitOrderViewController>();
             form->setValueForKey(Value::array({Value::dict({{"id", "C1"},
                                                             {"medicineId", 501},
                                                             {"goodsName", "阿莫西林胶囊"},
                                                             {"price", "12.5"},
                                                             {"buyAmount", "2"}})}),
                                  "dataArray");
             form->setValueForKey(Value("car"), "kind");
             push(form);
             // The address reaches the form by notification rather than by a request. It is posted
             // after the push because a notification goes only to those already observing.
             pf::NSNotificationCenter::defaultCenter().postNotificationName(
                 "resfreshAddress_Noti", Value(),
                 Value::dict(
                     {{"name", "王小明"}, {"province", "北京"}, {"city", "通州"}, {"address", "运河西大街 1 号"}}));
             finishAnimations();
             return form;
         },
         [](pf::UIViewController&) { pf::UIEvents::tap(pf::Inspector::buttonWithTitle("提交订单")); },
         [this] {
             // Besides the address, the button's state is part of what must be kept: after a
             // failed submit the order can be sent again.
             auto submit = pf::Inspector::buttonWithTitle("提交订单");
             return rowsShown() + (seen("王小明") ? " address" : "") +
                    (submit && submit->isEnabled() ? " can submit" : "");
         },
         "网络异常"},
        {"order detail", "GET", kRest + "medicineOrder/orderDetail/{user}", orderDetail,
         [](pf::UIViewController& s) { static_cast<qv::QVKOrderClearController&>(s).loadData(); }, detailShown,
         "加载数据失败"},
        {"pharmacy payment", "", "", orderDetail,
         [](pf::UIViewController& s) { static_cast<qv::QVKOrderClearController&>(s).pay(); }, detailShown,
         "去支付跳转失败"},
    };
    for (const Step& step : steps) {
        for (Failure failure : qvtest::kFailures) {
            SCOPED_TRACE(std::string(step.name) + ", " + qvtest::nameOf(failure));
            // Screens and faults of the round before are cleared first, otherwise open() could
            // meet the previous failure and never fill the screen.
            afresh();
            server.clearFaults();
            gateway.clearFaults();
            auto screen = step.open();
            const std::string shown = step.shown();
            std::function<std::size_t()> seenAsked;
            // An empty route selects the gateway, with its page faults and its own request count.
            // The fault comes only after open(), since the order detail is opened through the very
            // route that is then made to fail.
            if (step.route.empty()) {
                gateway.fail(pageFault(failure));
                seenAsked = [this] { return gateway.requests().size(); };
            } else {
                server.fail(step.method, step.route, qvtest::faultOf(failure));
                seenAsked = [this] { return server.requests().size(); };
            }
            // Opening has already sent requests, so the wait is for one more than the count so
            // far: after 3 requests it waits for the 4th.
            const std::size_t asked = seenAsked();
            const qvtest::SaidMark mark = qvtest::markSaid();
            step.again(*screen);
            awaitFailure(failure, seenAsked, asked + 1);

            // The same screen must still be on top: a failed step neither leaves it nor puts
            // another over it.
            EXPECT_EQ(top(), screen);
            EXPECT_EQ(step.shown(), shown);
            // The whole list is compared, so a second message or a repeated one fails as much as a
            // missing one.
            EXPECT_EQ(qvtest::saidSince(mark), std::vector<std::string>{step.says});
            // Answers still held by a stall are let go before the next round begins.
            server.releaseStalls();
        }
    }
}

}  // namespace shop_failed_steps_test
