// The cart: its lines checked after a load and the total of the checked
// lines, the check marks (lines of one medicine together), quantities by
// "-", "+" and typing, a refused update, deletion, checkout, the empty
// cart, and the cart without a signed-in user.
#include <gtest/gtest.h>

#include <optional>

#include "core/ListAnswer.h"
#include "core/Look.h"
#include "core/MoneyText.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ViewFinders.h"
#include "shop/QVKShopCarTableViewCell2.h"
#include "shop/QVKShopCarViewController.h"
#include "shop/QVKSubmitOrderViewController.h"
#include "tests/shop/ShopTest.h"

namespace shopcart {

using pf::Value;
using qv::QVKShopCarTableViewCell2;
using qv::QVKShopCarViewController;
using qvtest::kShopRest;

Value line(const char* id, const char* medicine, const char* price, Value amount) {
    return Value::dict({{"id", id},
                        {"medicineId", medicine},
                        {"goodsName", "药"},
                        {"specifications", "盒"},
                        {"price", price},
                        {"buyAmount", amount}});
}

class ShopCarTest : public qvtest::ShopTest {
protected:
    // The picture over the whole screen while the cart is empty (a tap reloads).
    static std::shared_ptr<pf::UIView> emptyView() { return pf::viewWithPicture("pic_data_empty"); }
    // The server's cart of the user, answered in place of the demo's.
    void answerCart(Value lines) {
        server.route("GET", kShopRest + "cart/cartList/10001", peers::RouteEffect::Reads, qvtest::ok(lines));
    }
    std::shared_ptr<QVKShopCarViewController> openCart() {
        auto s = std::make_shared<QVKShopCarViewController>();
        std::size_t loads = sent("cart/cartList/");
        push(s);
        awaitShopRequests("cart/cartList/", loads + 1);
        pf::visibleViewOfClass<pf::UITableView>()->layoutIfNeeded();
        return s;
    }
    static std::shared_ptr<QVKShopCarTableViewCell2> cellAt(const std::shared_ptr<QVKShopCarViewController>& s,
                                                            std::int64_t row) {
        return std::dynamic_pointer_cast<QVKShopCarTableViewCell2>(
            pf::visibleViewOfClass<pf::UITableView>()->cellForRowAtIndexPath({0, row}));
    }
    static std::vector<std::string> marks(const std::shared_ptr<QVKShopCarViewController>& s) {
        std::vector<std::string> out;
        for (const auto& l : s->dataArray().arrayValue()) out.push_back(l["isOpen"].isNil() ? "-" : l["isOpen"].str());
        return out;
    }
    // The amount written after the "￥" on the bottom bar's "应付总额" line.
    static std::string total(const std::shared_ptr<QVKShopCarViewController>&) {
        auto caption = pf::Inspector::viewWithText("应付总额");
        if (!caption || !caption->superview()) return "(no total)";
        std::shared_ptr<pf::UILabel> amount;
        for (const auto& v : caption->superview()->subviews()) {
            auto l = std::dynamic_pointer_cast<pf::UILabel>(v);
            if (!l || l == caption || l->text() == "￥" || l->frame().origin.y >= pf::CGRectGetMaxY(caption->frame()))
                continue;
            if (!amount || l->frame().origin.x > amount->frame().origin.x) amount = l;
        }
        return amount ? amount->text() : "(no total)";
    }
    // The check-all mark above the lines (named so for a screen reader).
    static std::shared_ptr<pf::UIButton> checkAll() {
        for (const auto& b : pf::Inspector::visibleViewsOfClass<pf::UIButton>())
            if (b->accessibilityLabel() == "全选") return b;
        return nullptr;
    }
    static bool allChecked() {
        auto b = checkAll();
        return b && b->currentImage() && b->currentImage()->name() == "对号2";
    }
    static std::shared_ptr<pf::UIButton> checkout() { return pf::Inspector::buttonWithTitle("去结算"); }
    // Taps the row's "删除" and waits for the answer.
    void deleteRow(const std::shared_ptr<QVKShopCarViewController>& cart, std::int64_t row) {
        std::size_t before = sent("cart/delete/");
        for (const auto& v : cellAt(cart, row)->contentView()->subviews())
            if (v->accessibilityLabel() == "删除") {
                ASSERT_TRUE(pf::UIEvents::tap(v));
            }
        awaitShopRequests("cart/delete/", before + 1);
    }
    // Types into a line's amount and leaves the field.
    static void typeAmount(const std::shared_ptr<QVKShopCarTableViewCell2>& cell, const std::string& text) {
        pf::UIEvents::clearText(cell->numText());
        pf::UIEvents::type(cell->numText(), text);
        pf::UIEvents::dismissKeyboard();
    }
    std::vector<Value> updates() const {
        std::vector<Value> out;
        for (const auto& r : requestsTo(kShopRest + "cart/updateBuyAmount/")) out.push_back(jsonBodyOf(r));
        return out;
    }
};

TEST_F(ShopCarTest, ALoadChecksEveryLineAndTheTotalFollowsTheCheckMarks) {
    answerCart(
        Value::array({line("7", "1001", "12.5", 2), line("8", "1004", "3.5", "3"), line("9", "1001", "12.5", 1)}));
    auto cart = openCart();
    EXPECT_EQ(marks(cart), (std::vector<std::string>{"YES", "YES", "YES"}));
    EXPECT_TRUE(allChecked());
    EXPECT_EQ(total(cart), "48.0");
    EXPECT_TRUE(checkout()->isSelected());
    EXPECT_TRUE(cellAt(cart, 1)->gouBtn()->isSelected());
    EXPECT_EQ(cellAt(cart, 1)->numText()->text(), "3");
    auto unitPrice = pf::Inspector::viewWithText("3.5");
    ASSERT_TRUE(unitPrice);
    EXPECT_TRUE(unitPrice->isDescendantOfView(cellAt(cart, 1).get()));

    // Unchecking a line unchecks every line of its medicine and the check-all mark.
    ASSERT_TRUE(pf::UIEvents::tap(cellAt(cart, 0)->gouBtn()));
    EXPECT_EQ(marks(cart), (std::vector<std::string>{"NO", "YES", "NO"}));
    EXPECT_FALSE(cellAt(cart, 2)->gouBtn()->isSelected());
    EXPECT_FALSE(allChecked());
    EXPECT_EQ(total(cart), "10.5");
    ASSERT_TRUE(pf::UIEvents::tap(cellAt(cart, 2)->gouBtn()));
    EXPECT_EQ(marks(cart), (std::vector<std::string>{"YES", "YES", "YES"}));
    EXPECT_TRUE(allChecked());

    // None checked: "0.0", grey, and "去结算" does nothing.
    ASSERT_TRUE(pf::UIEvents::tap(checkAll()));
    EXPECT_EQ(marks(cart), (std::vector<std::string>{"NO", "NO", "NO"}));
    EXPECT_EQ(total(cart), "0.0");
    EXPECT_FALSE(checkout()->isSelected());
    EXPECT_EQ(checkout()->backgroundColor(), qv::grey(140));
    ASSERT_TRUE(pf::UIEvents::tap(checkout()));
    EXPECT_EQ(top(), cart);

    // Checkout hands the checked lines only, with kind "car".
    ASSERT_TRUE(pf::UIEvents::tap(cellAt(cart, 1)->gouBtn()));
    EXPECT_EQ(total(cart), "10.5");
    EXPECT_EQ(checkout()->backgroundColor(), qv::RGB(241, 82, 89));
    const std::size_t lookups = requestsTo(qvtest::kShopRest + "medicineSearch/medicineDetail/").size();
    ASSERT_TRUE(pf::UIEvents::tap(checkout()));
    auto form = std::dynamic_pointer_cast<qv::QVKSubmitOrderViewController>(top());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->kind(), "car");
    settleNetwork();
    EXPECT_EQ(requestsTo(qvtest::kShopRest + "medicineSearch/medicineDetail/").size(), lookups)
        << "no medicine to look up";
    ASSERT_EQ(form->dataArray().count(), 1u);
    EXPECT_EQ(form->dataArray()[0]["id"], "8");
    EXPECT_EQ(form->dataArray()[0]["isOpen"], "YES");
}

TEST_F(ShopCarTest, QuantitiesStayWithinOneTo99AndEveryChangeIsSent) {
    answerCart(
        Value::array({line("7", "1001", "12.5", 99), line("8", "1004", "3.5", 1), line("9", "1001", "12.5", 99)}));
    server.route("POST", kShopRest + "cart/updateBuyAmount/{id}", peers::RouteEffect::Changes, qvtest::ok(Value()));
    auto cart = openCart();
    struct Case {
        std::int64_t row;
        const char* action;  // "+", "-" or a typed text
        const char* shown;
        std::int64_t sent;
    } cases[] = {
        {0, "+", "99", 99},   {1, "-", "1", 1}, {1, "+", "2", 2},
        {1, "150", "99", 99}, {1, "0", "1", 1}, {1, "-3", "1", 1},
    };
    std::size_t n = 0;
    for (const auto& c : cases) {
        auto cell = cellAt(cart, c.row);
        std::string action = c.action;
        if (action == "+" || action == "-") {
            auto stepper = pf::Inspector::buttonWithTitle(action);
            for (const auto& v : cell->numText()->superview()->subviews())
                if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v); b && b->currentTitle() == action) stepper = b;
            ASSERT_TRUE(pf::UIEvents::tap(stepper)) << action;
        } else {
            typeAmount(cell, action);
        }
        awaitShopRequests("cart/updateBuyAmount/", ++n);
        EXPECT_EQ(cell->numText()->text(), c.shown) << action;
        Value body = updates().back();
        EXPECT_EQ(body, Value::array({Value::dict({{"id", c.row == 0 ? "7" : "8"}, {"buyAmount", c.sent}})})) << action;
        EXPECT_EQ(requestsTo(kShopRest + "cart/updateBuyAmount/").back().decryptedPath,
                  kShopRest + "cart/updateBuyAmount/" + (c.row == 0 ? "1001" : "1004"));
    }
    // The lines of one medicine take the new amount together, the update names the tapped line only.
    EXPECT_EQ(cart->dataArray()[2]["buyAmount"], "99");
    EXPECT_EQ(cellAt(cart, 2)->numText()->text(), "99");
}

// Presses while a line's count is on its way each count at once (the
// screen is not held); the server gets one count at a time, the last last.
TEST_F(ShopCarTest, PressesWhileACountIsOutCountAtOnceAndTheLastCountGoesLast) {
    answerCart(Value::array({line("8", "1004", "3.5", 1)}));
    server.route("POST", kShopRest + "cart/updateBuyAmount/{id}", peers::RouteEffect::Changes, qvtest::ok(Value()));
    server.fail("POST", kShopRest + "cart/updateBuyAmount/{id}", peers::Fault::stall());
    auto cart = openCart();
    auto cell = cellAt(cart, 0);
    std::shared_ptr<pf::UIButton> plus;
    for (const auto& v : cell->numText()->superview()->subviews())
        if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v); b && b->currentTitle() == "+") plus = b;
    ASSERT_TRUE(plus);
    for (int press = 0; press < 3; ++press) {
        ASSERT_TRUE(pf::UIEvents::tap(plus)) << "press " << press;
        pf::RunLoop::main().drain();
    }
    EXPECT_EQ(cell->numText()->text(), "4");
    EXPECT_EQ(total(cart), "14.0");
    awaitShopRequests("cart/updateBuyAmount/", 1);
    EXPECT_EQ(updates(), (std::vector<Value>{Value::array({Value::dict({{"id", "8"}, {"buyAmount", 2}})})}));

    server.releaseStalls();
    awaitShopRequests("cart/updateBuyAmount/", 2);
    settleNetwork();
    EXPECT_EQ(updates().back(), Value::array({Value::dict({{"id", "8"}, {"buyAmount", 4}})}));
    EXPECT_EQ(updates().size(), 2u) << "the count between is never sent";
    EXPECT_EQ(cell->numText()->text(), "4");
}

TEST_F(ShopCarTest, AnAmountTypedWithTheKeyboardUpIsSentAndCheckedOut) {
    answerCart(Value::array({line("7", "1001", "12.5", 2)}));
    server.route("POST", kShopRest + "cart/updateBuyAmount/{id}", peers::RouteEffect::Changes, qvtest::ok(Value()));
    auto cart = openCart();
    pf::UIEvents::clearText(cellAt(cart, 0)->numText());
    ASSERT_TRUE(pf::UIEvents::type(cellAt(cart, 0)->numText(), "5"));
    ASSERT_TRUE(pf::UIEvents::tap(checkout()));
    awaitShopRequests("cart/updateBuyAmount/", 1);
    EXPECT_EQ(updates().back(), Value::array({Value::dict({{"id", "7"}, {"buyAmount", 5}})}));
    auto form = std::dynamic_pointer_cast<qv::QVKSubmitOrderViewController>(top());
    ASSERT_TRUE(form);
    ASSERT_EQ(form->dataArray().count(), 1u);
    EXPECT_EQ(form->dataArray()[0]["buyAmount"], "5");
}

TEST_F(ShopCarTest, ARefusedUpdateReloadsTheCartFromTheServer) {
    auto cart = openCart();  // the demo's cart: 维生素C片 × 2, 连花清瘟胶囊 × 1
    ASSERT_EQ(cart->dataArray().count(), 2u);
    server.route("POST", kShopRest + "cart/updateBuyAmount/{id}", peers::RouteEffect::Changes,
                 peers::demoRefused("库存不足"));
    ASSERT_TRUE(pf::UIEvents::tap(checkAll()));  // none checked
    auto cell = cellAt(cart, 0);
    typeAmount(cell, "40");
    awaitShopRequests("cart/cartList/", 2);
    EXPECT_EQ(cart->dataArray()[0]["buyAmount"], Value(2)) << "the server's amount again";
    EXPECT_EQ(marks(cart), (std::vector<std::string>{"YES", "YES"}));
    EXPECT_EQ(total(cart), "21.5");
}

TEST_F(ShopCarTest, DeletingALineKeepsTheOthersMarksAndTheLastLeavesTheEmptyView) {
    // The demo's cart: 501 维生素C片 3.5 × 2, 502 连花清瘟胶囊 14.5 × 1.
    auto cart = openCart();
    EXPECT_EQ(total(cart), "21.5");
    // The line left keeps its check mark, and the total and the check-all
    // mark follow it.
    deleteRow(cart, 0);
    auto request = requestsTo(kShopRest + "cart/delete/").back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.decryptedPath, kShopRest + "cart/delete/10001");
    EXPECT_EQ(qvtest::queryItem(request, "id"), "501");
    EXPECT_EQ(marks(cart), (std::vector<std::string>{"YES"}));
    EXPECT_TRUE(cellAt(cart, 0)->gouBtn()->isSelected());
    EXPECT_TRUE(allChecked());
    EXPECT_EQ(total(cart), "14.5");
    EXPECT_TRUE(checkout()->isSelected());
    EXPECT_FALSE(emptyView());
    deleteRow(cart, 0);
    EXPECT_TRUE(emptyView());
    EXPECT_EQ(total(cart), "0.0");
    EXPECT_FALSE(checkout()->isSelected());

    // Every appearance reloads; the empty view reloads on a tap.
    std::size_t loads = sent("cart/cartList/");
    ASSERT_TRUE(pf::UIEvents::tap(emptyView()));
    awaitShopRequests("cart/cartList/", loads + 1);
    EXPECT_TRUE(emptyView());
    EXPECT_EQ(total(cart), "0.0");
}

TEST_F(ShopCarTest, AfterADeleteTheCheckAllMarkSaysWhetherEveryLineLeftIsChecked) {
    const Value lines =
        Value::array({line("7", "1001", "12.5", 2), line("8", "1004", "3.5", "3"), line("9", "1003", "14.5", 1)});
    answerCart(lines);
    auto cart = openCart();
    struct Case {
        const char* what;
        std::int64_t uncheck;  // the row unchecked before the delete
        std::int64_t deleted;
        std::vector<std::string> marks;
        bool allChecked;
        const char* total;
    } cases[] = {
        {"an unchecked line stays unchecked", 1, 0, {"NO", "YES"}, false, "14.5"},
        {"the only unchecked line gone", 1, 1, {"YES", "YES"}, true, "39.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t loads = sent("cart/cartList/");
        cart->loadCarList();  // every line checked again
        awaitShopRequests("cart/cartList/", loads + 1);
        ASSERT_TRUE(pf::UIEvents::tap(cellAt(cart, c.uncheck)->gouBtn()));
        // The server answers the lines it keeps.
        Value left = Value::array();
        for (std::size_t i = 0; i < lines.count(); ++i)
            if (static_cast<std::int64_t>(i) != c.deleted) left.addObject(lines[i]);
        server.route("GET", kShopRest + "cart/delete/10001", peers::RouteEffect::Reads, qvtest::ok(left));
        deleteRow(cart, c.deleted);
        EXPECT_EQ(marks(cart), c.marks);
        EXPECT_EQ(allChecked(), c.allChecked);
        EXPECT_EQ(total(cart), c.total);
    }
}

// A line is deleted but the answer is lost on the way back: the person is
// told that it is not known, and the cart shows the lines the server holds.
// The deletion went once.
TEST_F(ShopCarTest, ADeletionWhoseAnswerIsLostSaysSoAndShowsTheServersCart) {
    auto cart = openCart();
    server.fail("GET", kShopRest + "cart/delete/{user}", peers::Fault::answerLost());
    std::size_t loads = sent("cart/cartList/");
    for (const auto& v : cellAt(cart, 0)->contentView()->subviews())
        if (v->accessibilityLabel() == "删除") {
            ASSERT_TRUE(pf::UIEvents::tap(v));
        }
    awaitShopRequests("cart/cartList/", loads + 1);
    until([&] { return cart->dataArray().count() == 1; }, "the server's cart");
    EXPECT_EQ(cart->dataArray()[0]["id"], Value("502"));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常，请稍后查看"});
    EXPECT_EQ(sent("cart/delete/"), 1u);
}

// A cart that holds lines, its list not read at a later visit (every way an
// answer fails to be the server's cart): said in the list's place, with no
// line, no total and no 去结算, never the empty cart's picture; the next
// visit reads it again and shows it.
TEST_F(ShopCarTest, ACartThatCouldNotBeReadIsSaidAndReadAgainAtTheNextVisit) {
    const std::string list = kShopRest + "cart/cartList/10001";
    peers::Answer noLines = peers::Answer::json(Value::dict({{"success", "true"}}));
    peers::Answer refused = peers::Answer::json(Value::dict({{"success", "false"}, {"msg", "请先登录"}}));
    struct Case {
        const char* what;
        std::optional<peers::Fault> fault;
        std::optional<peers::Answer> answer;
    } cases[] = {
        {"bytes of no sense", peers::Fault::garbage(), std::nullopt},
        {"an HTML 500", peers::Fault::errorPage(500), std::nullopt},
        {"an empty answer", peers::Fault::garbage(""), std::nullopt},
        {"the connection reset", peers::Fault::closeConnection(), std::nullopt},
        {"a stall past the time-out", peers::Fault::stall(), std::nullopt},
        {"success with no data", std::nullopt, noLines},
        {"a refusal", std::nullopt, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        server.clearFaults();
        answerCart(Value::array({line("7", "1002", "16.8", 1), line("8", "1001", "12.5", 2)}));
        auto cart = openCart();
        ASSERT_EQ(total(cart), "41.8");

        // To a medicine and back: the visit's list fails. (The medicine's
        // own read of the cart answered first: one still out would answer
        // the visit too.)
        ASSERT_TRUE(pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {0, 0}));
        finishAnimations();
        settleNetwork();
        if (c.fault) server.fail("GET", list, *c.fault);
        else server.route("GET", list, peers::RouteEffect::Reads, *c.answer);
        const std::size_t loads = sent("cart/cartList/");
        const qvtest::SaidMark mark = qvtest::markSaid();
        nav_->popViewControllerAnimated(false);
        awaitFailure(
            c.fault && c.fault->kind == peers::Fault::Kind::Stall ? qvtest::Failure::Stall
                                                                  : qvtest::Failure::ServerError,
            [&] { return sent("cart/cartList/"); }, loads + 1);
        EXPECT_TRUE(seen(qv::kListUnreadable));
        EXPECT_FALSE(emptyView()) << "not an empty cart";
        EXPECT_EQ(cart->dataArray().count(), 0u);
        EXPECT_EQ(pf::visibleViewOfClass<pf::UITableView>()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(total(cart), "0.0");
        EXPECT_FALSE(checkout()->isSelected());
        ASSERT_TRUE(pf::UIEvents::tap(checkout()));
        EXPECT_EQ(top(), cart);
        EXPECT_EQ(qvtest::saidSince(mark), std::vector<std::string>{});

        // The next visit reads it again.
        server.releaseStalls();
        server.clearFaults();
        answerCart(Value::array({line("7", "1002", "16.8", 1)}));
        nav_->pushViewController(std::make_shared<pf::UIViewController>(), false);
        nav_->popViewControllerAnimated(false);
        awaitShopRequests("cart/cartList/", loads + 2);
        EXPECT_FALSE(seen(qv::kListUnreadable));
        EXPECT_EQ(total(cart), "16.8");
        EXPECT_TRUE(checkout()->isSelected());
    }
}

// A cart read empty is the empty picture, whose tap reads it again; a row
// opens its medicine.
TEST_F(ShopCarTest, AnEmptyCartShowsTheEmptyViewAndARowOpensItsMedicine) {
    answerCart(Value::array());
    auto cart = openCart();
    EXPECT_TRUE(emptyView());
    EXPECT_FALSE(seen(qv::kListUnreadable));
    EXPECT_EQ(total(cart), "0.0");

    answerCart(Value::array({line("7", "1002", "16.8", 1)}));
    ASSERT_TRUE(pf::UIEvents::tap(emptyView()));
    awaitShopRequests("cart/cartList/", 2);
    EXPECT_FALSE(emptyView());
    EXPECT_EQ(total(cart), "16.8");
    ASSERT_TRUE(pf::UIEvents::selectRow(pf::visibleViewOfClass<pf::UITableView>(), {0, 0}));
    auto detail = top();
    EXPECT_TRUE(detail->isKindOfClass("QVKMedicineInfoViewController"));
    EXPECT_EQ(detail->valueForKey("medicineId"), Value(1002));
}

TEST_F(ShopCarTest, LinesOfTheWrongTypeSayTheCartCannotBeReadAndOfferNoCheckout) {
    auto with = [](const char* key, Value v) {
        Value l = line("7", "1002", "16.8", 1);
        l.setObject(std::move(v), key);
        return Value::array({line("8", "1001", "12.5", 2), l});
    };
    struct Case {
        const char* what;
        Value data;
    } cases[] = {
        {"no array", Value("none")},
        {"a line that is no dictionary", Value::array({line("8", "1001", "12.5", 2), Value(7)})},
        {"no line id", with("id", Value())},
        {"a price that is no amount", with("price", Value("abc"))},
        {"a price beyond any amount", with("price", Value(-1e308))},
        {"no price", with("price", Value())},
        {"a quantity that is no count", with("buyAmount", Value("two"))},
        {"a quantity below none", with("buyAmount", Value(-3))},
        {"a name that is no text", with("goodsName", Value(7))},
    };
    std::shared_ptr<QVKShopCarViewController> cart;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh();
        answerCart(c.data);
        cart = openCart();
        EXPECT_TRUE(seen(qv::kListUnreadable));
        EXPECT_EQ(cart->dataArray().count(), 0u);
        EXPECT_FALSE(emptyView()) << "not an empty cart";
        EXPECT_EQ(total(cart), "0.0");
        EXPECT_FALSE(checkout()->isSelected());
    }
    // A tap on the note reads the cart again.
    answerCart(Value::array({line("7", "1002", "16.8", 1)}));
    std::size_t loads = sent("cart/cartList/");
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::viewWithText(qv::kListUnreadable)));
    awaitShopRequests("cart/cartList/", loads + 1);
    EXPECT_FALSE(seen(qv::kListUnreadable));
    EXPECT_EQ(total(cart), "16.8");
    EXPECT_TRUE(checkout()->isSelected());
}

TEST_F(ShopCarTest, ATotalBeyondAnyAmountIsSaidAndOffersNoCheckout) {
    // Each line reads; their sum is past what an amount may be.
    answerCart(Value::array({line("7", "1002", "9000000000", 99), line("8", "1001", "12.5", 2)}));
    auto cart = openCart();
    EXPECT_EQ(total(cart), qv::kAmountUnreadable);
    EXPECT_FALSE(checkout()->isSelected());
    ASSERT_TRUE(pf::UIEvents::tap(checkout()));
    EXPECT_EQ(top(), cart);
    // Without that line the total reads again and can be checked out.
    ASSERT_TRUE(pf::UIEvents::tap(cellAt(cart, 0)->gouBtn()));
    EXPECT_EQ(total(cart), "25.0");
    EXPECT_TRUE(checkout()->isSelected());
}

TEST_F(ShopCarTest, WithoutAUserTheCartSendsNothingAndOpensTheLoginOnce) {
    signOut();
    auto cart = std::make_shared<QVKShopCarViewController>();
    push(cart);
    settleNetwork();
    EXPECT_EQ(sent("cart/"), 0u);
    EXPECT_TRUE(placeholderOnTop("QVKLoginCtrl"));
    finishAnimations();
    nav_->popViewControllerAnimated(false);
    settleNetwork();
    EXPECT_EQ(top(), cart);
    EXPECT_TRUE(emptyView());
    EXPECT_EQ(sent("cart/"), 0u);
}

}  // namespace shopcart
