// The order form: goods total, freight and payable total in fen at first
// display and after quantity changes; the quantity rules; the saveOrder
// bodies of the cart and the direct path with the invoice choices; the
// answers (accepted → the order detail, "301" → 药品库存不足); the submit
// button's guard, and once accepted its "查看订单"; no address, no user.
#include <gtest/gtest.h>

#include <mutex>
#include <utility>

#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "shop/QVKAddressListViewController.h"
#include "shop/QVKSubmitOrderViewController.h"
#include "shop/QVKSubmmitOrderTableViewCell2.h"
#include "tests/shop/ShopOrderTest.h"

using namespace qvtest;
using pf::Value;

namespace {

// The amount is a Value so that a test can give a number or a text. The kind matters: a quantity
// left untouched goes into the order's body as it was given, 2 or "2".
Value cartLine(const char* id, int medicine, const char* price, Value amount) {
    return Value::dict({{"id", id},
                        {"medicineId", medicine},
                        {"goodsName", "阿莫西林胶囊"},
                        {"specifications", "0.25g×24粒"},
                        {"price", price},
                        {"buyAmount", amount},
                        {"isOpen", "YES"}});
}

// The country is empty on purpose: the joined address in the order's body keeps its place, which
// gives the two spaces in "北京 通州  运河西大街 1 号".
Value chosenAddress() {
    return Value::dict({{"name", "王小明"},
                        {"province", "北京"},
                        {"city", "通州"},
                        {"country", ""},
                        {"address", "运河西大街 1 号"},
                        {"mobilePhone", "13800000000"}});
}

class OrderFormTest : public ShopOrderTest {
protected:
    // The lines and the kind are set before the push, so the form has them when it first displays.
    // A test can read the totals right after this returns, with no request to wait for.
    std::shared_ptr<qv::QVKSubmitOrderViewController> openCart(const Value& lines) {
        form = std::make_shared<qv::QVKSubmitOrderViewController>();
        form->setValueForKey(lines, "dataArray");
        form->setValueForKey(Value("car"), "kind");
        push(form);
        return form;
    }
    // The detail's route is in place before the form is pushed, since the form asks for it on
    // opening. The wait ends only when one line has arrived, so a test whose detail fails can't
    // use this helper and pushes the form itself.
    std::shared_ptr<qv::QVKSubmitOrderViewController> openDirect(int medicine, const Value& detail) {
        server.route("GET", "/vudadedUza/rest/medicineSearch/medicineDetail/" + std::to_string(medicine),
                     peers::RouteEffect::Reads,
                     peers::Answer::json(Value::dict({{"success", "true"}, {"data", detail}})));
        form = std::make_shared<qv::QVKSubmitOrderViewController>();
        form->setValueForKey(Value(medicine), "medicineID");
        push(form);
        until([&] { return form->dataArray().count() == 1; }, "the medicine's detail");
        return form;
    }
    // Stands in for the address list by posting the notification that the form listens for, with
    // the address as user info. The form must be open already, and the name has to match the
    // form's letter for letter.
    void chooseAddress() {
        pf::NSNotificationCenter::defaultCenter().postNotificationName("resfreshAddress_Noti", Value(),
                                                                       chosenAddress());
    }
    // Looks the cell up afresh on each call, because a change in the table may replace it. The
    // goods lines fill section 1 from row 0, and the result is null when the row holds another
    // kind of cell, such as the freight's.
    std::shared_ptr<qv::QVKSubmitOrderTableViewCell1> lineCell(int row) {
        return std::dynamic_pointer_cast<qv::QVKSubmitOrderTableViewCell1>(
            pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath({1, row}));
    }
    // The freight is the last row of section 1, after the goods lines, so its index follows from
    // the row count.
    std::string freightShown() {
        auto rows = pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(1);
        auto cell = std::dynamic_pointer_cast<qv::QVKSubmmitOrderTableViewCell2>(
            pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath({1, rows - 1}));
        // "(none)" tells a missing freight row from one that has no amount label, which gives an
        // empty text.
        if (!cell) return "(none)";
        // The amount beside "运费" and its sign.
        for (const auto& v : cell->contentView()->subviews())
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v); l && l->text() != "运费") return l->text();
        return "";
    }
    // The payable total in the bar under the form, after "应付总额 ￥".
    static std::string totalShown() {
        // Finds the caption by its text and then reads its siblings, skipping the caption and the
        // currency sign. What remains is the amount, or the unreadable-amount text in its place.
        auto caption = pf::Inspector::viewWithText("应付总额");
        if (!caption) return "";
        for (const auto& v : caption->superview()->subviews())
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v); l && l->text() != "应付总额" && l->text() != "￥")
                return l->text();
        return "";
    }
    // Found by its title, so this returns null once the form has renamed the button to "查看订单".
    // Tests use that null as the sign that ordering is no longer offered.
    static std::shared_ptr<pf::UIButton> submitButton() { return pf::Inspector::buttonWithTitle("提交订单"); }
    // The invoice row's switch, and the invoice's choices under it while on.
    static std::shared_ptr<qv::QVKSubmitOrderTableViewCell3> invoiceSwitch() {
        return std::dynamic_pointer_cast<qv::QVKSubmitOrderTableViewCell3>(
            pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath({2, 0}));
    }
    // The choices lie below the switch and may be off screen, so the row is scrolled into view,
    // without animation, before its cell is asked for.
    static std::shared_ptr<qv::QVKSubmitOrderTableViewCell4> invoiceChoices() {
        auto table = pf::visibleViewOfClass<pf::UITableView>();
        table->scrollToRowAtIndexPath({2, 1}, pf::UITableViewScrollPosition::Bottom, false);
        return std::dynamic_pointer_cast<qv::QVKSubmitOrderTableViewCell4>(table->cellForRowAtIndexPath({2, 1}));
    }
    // The field is emptied first, or typing "12" after a "1" would make "112". Dismissing the
    // keyboard ends the editing, and the corrected quantity is read after that.
    void typeQuantity(int row, const std::string& text) {
        auto cell = lineCell(row);
        cell->numText()->setText("");
        pf::UIEvents::type(cell->numText(), text);
        pf::UIEvents::dismissKeyboard();
    }
    // The form opened last. The helpers replace it, and tests compare it with top() to see whether
    // the form was left.
    std::shared_ptr<qv::QVKSubmitOrderViewController> form;
};

TEST_F(OrderFormTest, TotalsAndFreightAreExactAtFirstDisplay) {
    struct Case {
        Value lines;
        const char* freight;
        const char* total;
    };
    // The middle case sits exactly on the limit: 60.1 + 39.9 must come to 100 and not a fraction
    // less, or 8.0 of freight would be added. In the last, 0.1 × 3 + 0.2 is 0.5, and 8.5 with
    // freight.
    const Case cases[] = {
        {Value::array({cartLine("C1", 1, "33.3", 3)}), "8.0", "107.9"},                                // 99.9
        {Value::array({cartLine("C1", 1, "60.1", 1), cartLine("C2", 2, "39.9", 1)}), "0.0", "100.0"},  // 100.0
        {Value::array({cartLine("C1", 1, "0.1", 3), cartLine("C2", 2, "0.2", 1)}), "8.0", "8.5"},      // 0.5
    };
    for (const auto& c : cases) {
        openCart(c.lines);
        EXPECT_EQ(totalShown(), c.total);
        EXPECT_EQ(freightShown(), c.freight);
        startAfresh();
    }
}

// A line that is no amount to pay leaves no total to pay: the form says so
// and submits nothing over it.
TEST_F(OrderFormTest, NoOrderIsSubmittedOverATotalThatCannotBeRead) {
    // A negative price, a text, a sum of nearly twenty billion and a negative quantity. In the
    // second case the other line reads well at 39.9, yet the whole total is refused: a bad line
    // isn't left out of the sum.
    const Value cases[] = {
        Value::array({cartLine("C1", 1, "-33.3", 3)}),
        Value::array({cartLine("C1", 1, "abc", 1), cartLine("C2", 2, "39.9", 1)}),
        Value::array({cartLine("C1", 1, "9999999999", 2)}),
        Value::array({cartLine("C1", 1, "5", -2)}),
    };
    for (const auto& lines : cases) {
        SCOPED_TRACE(lines.description());
        openCart(lines);
        EXPECT_EQ(totalShown(), qv::kAmountUnreadable);
        EXPECT_EQ(freightShown(), qv::kAmountUnreadable);
        EXPECT_FALSE(submitButton()->isEnabled());
        // With an address chosen, a missing address can't be the reason that nothing is sent. The
        // direct call to sureOrder then goes past the disabled button, so the form itself has to
        // refuse.
        chooseAddress();
        form->sureOrder();
        settleNetwork();
        EXPECT_TRUE(requestsTo(kSaveOrder).empty());
        startAfresh();
    }
}

TEST_F(OrderFormTest, QuantityChangesMoveTotalsAndKeepQuantitiesBetween1And99) {
    openCart(Value::array({cartLine("C1", 7, "40.0", 2)}));
    // Two at 40.0 make 80, under the limit, so 8.0 of freight is added. The third one below brings
    // the goods to 120 and takes the freight away, so the payable total rises by 32 and not by 40.
    EXPECT_EQ(totalShown(), "88.0");
    auto cell = lineCell(0);
    ASSERT_TRUE(pf::UIEvents::tap(buttonTitled(*cell, "+")));
    EXPECT_EQ(cell->numText()->text(), "3");
    EXPECT_EQ(cell->priceLable()->text(), "120.0");
    EXPECT_EQ(totalShown(), "120.0");
    EXPECT_EQ(freightShown(), "0.0");
    EXPECT_EQ(form->dataArray()[0]["buyAmount"], "3");

    struct Step {
        const char* action;  // "-", "+" or a typed text
        const char* shown;
    };
    // Each step starts from what the one before left, so the order counts: "-" is tried at 1 and
    // "+" at 99, where both must change nothing. Typed values beyond the range are pulled to its
    // nearest end, 150 to 99 and 0 to 1.
    const Step steps[] = {{"1", "1"}, {"-", "1"}, {"150", "99"}, {"+", "99"}, {"0", "1"}, {"12", "12"}};
    for (const auto& s : steps) {
        std::string a = s.action;
        if (a == "-") pf::UIEvents::tap(buttonTitled(*lineCell(0), "-"));
        else if (a == "+") pf::UIEvents::tap(buttonTitled(*lineCell(0), "+"));
        else typeQuantity(0, a);
        EXPECT_EQ(lineCell(0)->numText()->text(), s.shown) << a;
        EXPECT_EQ(form->dataArray()[0]["buyAmount"], s.shown) << a;
    }
    // The last step left 12, and 12 × 40.0 is 480 with no freight.
    EXPECT_EQ(totalShown(), "480.0");
}

TEST_F(OrderFormTest, CartOrderBodyCarriesTheLinesAddressAndInvoiceChoices) {
    server.route("POST", kSaveOrder, peers::RouteEffect::Changes,
                 peers::Answer::text(R"({"success":"true","data":{"orderNo":"M2026121401","orderId":"MO101"}})"));
    // One quantity is a number and the other a text. The first isn't touched and must be sent as
    // 2, while the second is raised by its button and must be sent as "2".
    openCart(Value::array({cartLine("C1", 42, "12.5", 2), cartLine("C2", 7, "10", "1")}));
    chooseAddress();
    pf::UIEvents::tap(buttonTitled(*lineCell(1), "+"));

    // Invoice: on, 增值税发票, 单位 with a typed title, then off again.
    ASSERT_TRUE(pf::UIEvents::tap(switchIn(*invoiceSwitch())));
    ASSERT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(2), 2);
    auto invoice = invoiceChoices();
    ASSERT_TRUE(invoice);
    pf::UIEvents::tap(invoice->zengBtn());
    pf::UIEvents::tap(invoice->companyBtn());
    ASSERT_TRUE(invoice->companyText());
    // The quotes in the title check that it is escaped in the JSON body.
    pf::UIEvents::type(invoice->companyText(), "青禾\"科技\"");
    pf::UIEvents::dismissKeyboard();
    // Fetched again, since rows were added and scrolled since the first tap. It must be on here,
    // or the next tap would turn it on instead of off.
    auto sw = invoiceSwitch();
    ASSERT_TRUE(sw && sw->isOpen());
    ASSERT_TRUE(pf::UIEvents::tap(switchIn(*sw)));
    EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(2), 1);

    // The actions are sent straight to the button's targets and not as taps, so the second one
    // also tests the form's own guard and not just the disabled button.
    submitButton()->sendActionsForControlEvents(pf::UIControlEventTouchUpInside);
    submitButton()->sendActionsForControlEvents(pf::UIControlEventTouchUpInside);  // a double tap
    EXPECT_FALSE(submitButton()->isEnabled());
    until([&] { return top() != form; }, "the order's detail");
    auto orders = requestsTo(kSaveOrder);
    ASSERT_EQ(orders.size(), 1u);
    // Compared as text, so the order of the keys counts as well. With the switch off again
    // invoiceInfo is "0", yet the type and the title chosen while it was on are still sent.
    EXPECT_EQ(bodyOf(orders[0]),
              R"({"userId":"10001","orderDetail":[{"medicineId":42,"buyAmount":2,"id":"C1"},)"
              R"({"medicineId":7,"buyAmount":"2","id":"C2"}],"orderAddress":{"address":"北京 通州  运河西大街 1 号",)"
              R"("province":"北京","city":"通州","country":"","mobilePhone":"13800000000","username":"王小明"},)"
              R"("invoiceInfo":"0","invoiceType":"2","invoiceTitle":"青禾\"科技\""})");
    finishAnimations();
    EXPECT_TRUE(top()->isKindOfClass("QVKOrderClearController"));
    EXPECT_EQ(top()->valueForKey("orderSn"), "M2026121401");
    EXPECT_EQ(top()->valueForKey("orderID"), "MO101");
    // Back on the form, the accepted order is not sent again: its button
    // says so and shows the order.
    nav_->popViewControllerAnimated(false);
    EXPECT_FALSE(submitButton());
    auto shown = pf::Inspector::buttonWithTitle("查看订单");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isEnabled());
    // Neither a direct call nor a tap on the renamed button may send a second order: the count of
    // requests stays at one, and the tap opens the same order's detail again.
    form->sureOrder();
    ASSERT_TRUE(pf::UIEvents::tap(shown));
    settleNetwork();
    EXPECT_EQ(requestsTo(kSaveOrder).size(), 1u);
    finishAnimations();
    EXPECT_TRUE(top()->isKindOfClass("QVKOrderClearController"));
    EXPECT_EQ(top()->valueForKey("orderSn"), "M2026121401");
    EXPECT_EQ(top()->valueForKey("orderID"), "MO101");
}

// An order whose answer was lost looks for the order it would have made
// before anything else is said or sent, in the list of every status as any
// server writes its rows (lines by name and quantity, the amount, the time
// made): found, it opens as made; missing, the order failed; the orders
// not read, not known, and the next tap looks again before it orders; two
// such orders made, not known, and the form sends the person to the orders
// instead of ordering again. One order however the person retries.
TEST_F(OrderFormTest, AnOrderWhoseAnswerIsLostIsLookedForBeforeAnotherIsMade) {
    // answerLost lets the server make the order and loses only the reply, while closeConnection
    // stops the request before an order is made. The form sees a failure both times and can tell
    // them apart only by looking in the list.
    struct Case {
        const char* what;
        peers::Fault fault;  // on the order
        bool listFailsOnce;  // the first look cannot read the orders
        bool twinBefore;     // the same order was made a moment before
        const char* said;    // after the first tap ("" nothing)
        std::size_t orders;  // orders made in the end
    } cases[] = {
        {"made, the answer lost", peers::Fault::answerLost(), false, false, "", 1},
        {"made, the answer and the first look lost", peers::Fault::answerLost(), true, false, "网络异常，请稍后查看",
         1},
        {"not made", peers::Fault::closeConnection(), false, false, "网络异常", 1},
        {"made beside its twin", peers::Fault::answerLost(), false, true, "网络异常，请稍后查看", 1},
    };
    // The server's state, shared by the two route handlers and the test body. The handlers hold it
    // by shared pointer, and each access to the orders while requests may be running takes the
    // mutex.
    struct Held {
        std::mutex mutex;
        Value orders = Value::array();
        bool listFails = false;
    };
    // Builds a row as the list gives it, with no medicine id, so the form has to match on the
    // name, the quantity, the amount and the time. The price is "12.50" where the cart said
    // "12.5", and the amount is fixed at 33.00, which is 2 × 12.5 and 8 of freight.
    auto lean = [](const std::string& n, const Value& lines) {
        Value shown = Value::array();
        for (const Value& l : lines.arrayValue())
            shown.addObject(Value::dict({{"imgUrl", ""},
                                         {"goodsName", "阿莫西林胶囊"},
                                         {"standard", "0.25g×24粒"},
                                         {"price", "12.50"},
                                         {"buyAmount", l["buyAmount"]}}));
        return Value::dict({{"id", "MO" + n},
                            {"orderNo", "M2026121" + n},
                            {"status", "0"},
                            {"statusDesc", "待付款"},
                            {"disabled", 0},
                            {"createTime", pf::NSDateFormatter("yyyy-MM-dd HH:mm").stringFromDate(pf::dateNow())},
                            {"shareAmount", "33.00"},
                            {"orderDetail", shown}});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The requests are counted per case further down, so those of the case before must go.
        server.clearRequests();
        auto held = std::make_shared<Held>();
        held->listFails = c.listFailsOnce;
        server.route("POST", kSaveOrder, peers::RouteEffect::Changes, [held, lean](const peers::RecordedRequest& r) {
            Value body = pf::parseJSON(bodyOf(r));
            std::lock_guard lock(held->mutex);
            // The number comes from the orders held so far: the unrelated order is already there,
            // so the first one made is 101 + 1, "M2026121102", and 103 when a twin is held too.
            Value order = lean(std::to_string(101 + held->orders.count()), body["orderDetail"]);
            // Put at the front, so the order just made is orders[0], which the last check of the
            // loop relies on.
            held->orders.mutableArray().insert(held->orders.mutableArray().begin(), order);
            return peers::Answer::json(
                Value::dict({{"success", "true"},
                             {"data", Value::dict({{"orderNo", order["orderNo"]}, {"orderId", order["id"]}})}}));
        });
        // An unpaid order of other lines is not taken for it.
        Value other = lean("100", Value::array({Value::dict({{"buyAmount", 1}})}));
        // One at 12.5 with 8 of freight is 20.50. It replaces the fixed 33.00, so this row differs
        // from the order sought in both quantity and amount.
        other.setObject(Value("20.50"), "shareAmount");
        held->orders.addObject(other);
        // The twin has the same name, quantity, amount and nearly the same time as the order about
        // to be made, so the list then holds two rows that fit and neither can be picked.
        if (c.twinBefore) held->orders.addObject(lean("099", Value::array({Value::dict({{"buyAmount", 2}})})));
        server.route("GET", "/vudadedUza/rest/medicineOrder/orderList/10001/1/200", peers::RouteEffect::Reads,
                     [held](const peers::RecordedRequest& r) {
                         std::lock_guard lock(held->mutex);
                         // The exchange clears the flag as it reads it, so only the first look
                         // fails and the one made by the second tap succeeds.
                         if (std::exchange(held->listFails, false)) return peers::Answer::text("<html>502</html>", 502);
                         // The form must ask with an empty status, meaning orders of every status.
                         // A narrower question gets a 400, so the look fails and the case with it.
                         if (r.decryptedQuery != "status=") return peers::Answer::text("no status asked", 400);
                         return peers::Answer::json(Value::dict(
                             {{"success", "true"},
                              {"data", Value::dict({{"pageData", held->orders}, {"totals", held->orders.count()}})}}));
                     });
        server.fail("POST", kSaveOrder, c.fault);
        openCart(Value::array({cartLine("C1", 42, "12.5", 2)}));
        chooseAddress();
        ASSERT_TRUE(pf::UIEvents::tap(submitButton()));
        settleNetwork();
        finishAnimations();
        // No alert at all counts as "", which is what the first case expects: the order was found
        // and its detail opened without a word.
        EXPECT_EQ(alertMessages().empty() ? "" : alertMessages().back(), std::string(c.said));
        // Lifted before the retry, so that in the "not made" case the second order reaches the
        // server.
        server.clearFaults();
        while (pf::Inspector::visibleAlert()) pf::UIEvents::chooseAlertButton("确定");
        finishAnimations();
        if (c.twinBefore) {
            // Nothing opened as made, and 提交订单 is not offered again.
            EXPECT_TRUE(pf::Inspector::buttonWithTitle("查看订单"));
            EXPECT_FALSE(submitButton());
            form->sureOrder();
            settleNetwork();
        } else if (top() == form) {
            // Reached in two cases. After the failed look, this tap must find the order already
            // made and open it; after "not made", it must send the order again. In the first case
            // the form has already been left.
            ASSERT_TRUE(pf::UIEvents::tap(submitButton()));
            settleNetwork();
            finishAnimations();
        }
        {
            std::lock_guard lock(held->mutex);
            // The extra 1 is the unrelated order and the other the twin, so the twin case holds 1
            // + 1 + 1 = 3 orders and the others 2.
            EXPECT_EQ(held->orders.count(), c.orders + 1 + (c.twinBefore ? 1 : 0));
        }
        // When only the answer was lost, one request is the whole story, retries included. When
        // the connection was closed, the failed request and its repeat make two.
        EXPECT_EQ(requestsTo(kSaveOrder).size(), c.fault.kind == peers::Fault::Kind::AnswerLost ? 1u : 2u);
        if (c.twinBefore) {
            EXPECT_FALSE(top()->isKindOfClass("QVKOrderClearController"));
        } else {
            ASSERT_TRUE(top()->isKindOfClass("QVKOrderClearController"));
            std::lock_guard lock(held->mutex);
            EXPECT_EQ(top()->valueForKey("orderID"), held->orders[0]["id"]);
        }
        startAfresh();
    }
}

TEST_F(OrderFormTest, AQuantityAndATitleTypedWithTheKeyboardUpAreOrdered) {
    server.route("POST", kSaveOrder, peers::RouteEffect::Changes,
                 peers::Answer::text(R"({"success":"true","data":{"orderNo":"M2026121401","orderId":"MO101"}})"));
    openCart(Value::array({cartLine("C1", 42, "12.5", 2)}));
    chooseAddress();
    ASSERT_TRUE(pf::UIEvents::tap(switchIn(*invoiceSwitch())));
    auto invoice = invoiceChoices();
    ASSERT_TRUE(invoice);
    pf::UIEvents::tap(invoice->companyBtn());
    ASSERT_TRUE(invoice->companyText());
    ASSERT_TRUE(pf::UIEvents::type(invoice->companyText(), "青禾科技"));
    // The field still has the focus, so no end of editing has handed the title over yet. The tap
    // on the button has to bring it into the order.
    ASSERT_TRUE(invoice->companyText()->isFirstResponder());
    ASSERT_TRUE(pf::UIEvents::tap(submitButton()));
    until([&] { return !requestsTo(kSaveOrder).empty(); }, "the order");
    EXPECT_EQ(pf::parseJSON(bodyOf(requestsTo(kSaveOrder)[0]))["invoiceTitle"], "青禾科技");

    // A quantity still being typed, once the first order's answer is in
    // (its change holds the screen until then).
    settleNetwork();
    finishAnimations();
    openCart(Value::array({cartLine("C1", 42, "12.5", 2)}));
    chooseAddress();
    lineCell(0)->numText()->setText("");
    ASSERT_TRUE(pf::UIEvents::type(lineCell(0)->numText(), "4"));
    ASSERT_TRUE(lineCell(0)->numText()->isFirstResponder());
    ASSERT_TRUE(pf::UIEvents::tap(submitButton()));
    until([&] { return requestsTo(kSaveOrder).size() == 2; }, "the second order");
    // The typed quantity is sent as the text "4", where the untouched number would have been sent
    // as 2.
    EXPECT_EQ(pf::toJSONString(pf::parseJSON(bodyOf(requestsTo(kSaveOrder)[1]))["orderDetail"]),
              R"([{"medicineId":42,"buyAmount":"4","id":"C1"}])");
}

TEST_F(OrderFormTest, DirectPathOrdersTheMedicineWithTheChangedQuantity) {
    Value detail =
        Value::dict({{"id", 42},
                     {"medicineId", 42},
                     {"goodsName", "布洛芬缓释胶囊"},
                     {"specifications", "0.3g×20粒"},
                     {"price", "24.5"},
                     {"images", Value::array({Value::dict({{"imgUrl", "/p/42.png"}, {"medicineId", 42}})})}});
    server.route("POST", kSaveOrder, peers::RouteEffect::Changes,
                 peers::Answer::text(R"({"success":"false","status":"301","data":{}})"));
    openDirect(42, detail);
    // One at 24.5 with 8.0 of freight. Two more make 73.5, still under 100, so the total below is
    // 81.5.
    EXPECT_EQ(totalShown(), "32.5");
    EXPECT_EQ(lineCell(0)->numText()->text(), "1");
    pf::UIEvents::tap(buttonTitled(*lineCell(0), "+"));
    pf::UIEvents::tap(buttonTitled(*lineCell(0), "+"));
    Value line = form->dataArray()[0];
    EXPECT_EQ(line["buyAmount"], "3");
    EXPECT_EQ(line["totalPrice"], "73.5");
    EXPECT_EQ(line["goodsName"], "布洛芬缓释胶囊");
    EXPECT_EQ(totalShown(), "81.5");
    // The invoice row coming and going builds the line again: it still shows the quantity ordered.
    for (int i = 0; i < 2; ++i) {
        // The first tap brings the invoice choices and the second removes them, so the order
        // further down is sent with the switch off.
        ASSERT_TRUE(pf::UIEvents::tap(pf::visibleViewOfClass<pf::UISwitch>()));
        EXPECT_EQ(lineCell(0)->numText()->text(), "3");
        EXPECT_EQ(lineCell(0)->priceLable()->text(), "73.5");
    }

    // Without an address the form asks for one and sends nothing, and the quantity of 3 survives
    // for the second attempt.
    form->sureOrder();
    EXPECT_EQ(alertTitles().back(), "请选择收货地址");
    pf::UIEvents::chooseAlertButton("确定");
    settleNetwork();
    EXPECT_TRUE(requestsTo(kSaveOrder).empty());

    chooseAddress();
    form->sureOrder();
    until([&] { return !alertTitles().empty() && alertTitles().back() == "药品库存不足"; }, "out of stock");
    Value body = pf::parseJSON(bodyOf(requestsTo(kSaveOrder)[0]));
    // On this path the quantity goes out as a number, although the line holds the text "3", and
    // there is no cart line "id". The cart's body has both the text and the id.
    EXPECT_EQ(pf::toJSONString(body["orderDetail"]), R"([{"medicineId":42,"buyAmount":3}])");
    EXPECT_EQ(body["invoiceInfo"], "0");
    EXPECT_EQ(body["invoiceType"], "1");
    EXPECT_EQ(body["invoiceTitle"], "个人");
    // A refusal leaves the form able to send again.
    EXPECT_TRUE(submitButton()->isEnabled());
}

TEST_F(OrderFormTest, AFailedMedicineDetailSaysSo) {
    server.fail("GET", "/vudadedUza/rest/medicineSearch/medicineDetail/42", peers::Fault::withStatus(500));
    // Built by hand because openDirect waits for a line, which a failed detail doesn't bring.
    form = std::make_shared<qv::QVKSubmitOrderViewController>();
    form->setValueForKey(Value(42), "medicineID");
    push(form);
    until(
        [&] {
            return !pf::ProgressHUD::history().empty() && pf::ProgressHUD::history().back().status == "加载数据失败";
        },
        "the failure said");
    EXPECT_EQ(form->dataArray().count(), 0u);
    EXPECT_FALSE(submitButton()->isEnabled());
}

TEST_F(OrderFormTest, NoLineOrNoUserSendsNothing) {
    // The detail fails: no line, and the button stays off.
    server.route("GET", "/vudadedUza/rest/medicineSearch/medicineDetail/9", peers::RouteEffect::Reads,
                 peers::Answer::text("fail"));
    form = std::make_shared<qv::QVKSubmitOrderViewController>();
    form->setValueForKey(Value(9), "medicineID");
    push(form);
    until([&] { return requestsTo("/vudadedUza/rest/medicineSearch/").size() == 1; }, "the detail asked");
    settleNetwork();
    // An empty form still reads as zero goods and 8.0 of freight, which is a readable total. The
    // button must therefore be off for want of a line, not because of the amount.
    EXPECT_EQ(totalShown(), "8.0");
    EXPECT_FALSE(submitButton()->isEnabled());
    chooseAddress();
    form->sureOrder();
    startAfresh();

    // With the user's id gone, a form that has a line and an address still may not order: it has
    // to open the login instead.
    pf::NSUserDefaults::standardUserDefaults().removeObjectForKey("user_id");
    openCart(Value::array({cartLine("C1", 1, "5", 1)}));
    chooseAddress();
    form->sureOrder();
    finishAnimations();
    settleNetwork();
    EXPECT_TRUE(requestsTo(kSaveOrder).empty());
    EXPECT_TRUE(top()->isKindOfClass("QVKLoginCtrl"));
}

}  // namespace
