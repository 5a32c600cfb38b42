// A medicine's detail and its parameters page: the detail's cells, adding
// a piece to the cart (the request, the badge, the flying picture and the
// box), buying at once, the parameters and instruction lists (also after
// failed answers), and the shop without a signed-in user.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>

#include "core/Look.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "shop/MedicineCartBar.h"
#include "shop/QVKGuigeViewController.h"
#include "shop/QVKMedicineInfoTableViewCell1.h"
#include "shop/QVKMedicineInfoViewController.h"
#include "shop/QVKSubmitOrderViewController.h"
#include "shop/QVKmedicineInfoTableViewCell2.h"
#include "tests/shop/ShopTest.h"

namespace shopdetail {

using pf::Value;
using qv::QVKGuigeViewController;
using qv::QVKMedicineInfoViewController;

class MedicineDetailTest : public qvtest::ShopTest {
protected:
    std::shared_ptr<QVKMedicineInfoViewController> openDetail(long id) {
        auto s = std::make_shared<QVKMedicineInfoViewController>();
        s->setValueForKey(Value(id), "medicineId");
        std::size_t details = sent("medicineSearch/medicineDetail/");
        push(s);
        awaitShopRequests("medicineSearch/medicineDetail/", details + 1);
        return s;
    }
    // The medicine's rows (the frontmost list on screen).
    static std::shared_ptr<pf::UITableView> medicTable() { return pf::visibleViewOfClass<pf::UITableView>(); }
    static std::shared_ptr<pf::UIButton> barButton(const std::string& title) {
        return pf::Inspector::buttonWithTitle(title);
    }
    // The count on the cart button.
    static std::string badge(pf::UIViewController& screen) {
        auto label = std::dynamic_pointer_cast<pf::UILabel>(screen.view()->viewWithTag(qv::MedicineCartBar::kBadgeTag));
        return label ? label->text() : "";
    }
    // A downloaded picture laid on the screen's view itself (the one that
    // flies to the cart), and the box that says the piece is in.
    static std::shared_ptr<pf::UIImageView> flyingPicture(pf::UIViewController& screen) {
        for (const auto& v : screen.view()->subviews())
            if (auto picture = std::dynamic_pointer_cast<pf::UIImageView>(v);
                picture && !pf::downloadedImageURL(*picture).empty())
                return picture;
        return nullptr;
    }
    static std::shared_ptr<pf::UIView> confirmationBox() {
        auto text = pf::Inspector::viewWithText("加入购物车成功！");
        return text ? text->superview() : nullptr;
    }
};

// The page count written on a cell ("2/3"): its one label.
std::string pageCount(const pf::UITableViewCell& cell) {
    for (const auto& v : cell.contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<pf::UILabel>(v)) return label->text();
    return "";
}

TEST_F(MedicineDetailTest, PagerCountsThePicturesAndTheNameCellShowsThePriceWithTwoDecimals) {
    pf::CGFloat W = qv::screenWidth();
    Value three = Value::dict({{"images", Value::array({Value::dict({{"imgUrl", "http://127.0.0.1:1/a.png"}}),
                                                        Value::dict({{"imgUrl", "http://127.0.0.1:1/b.png"}}),
                                                        Value::dict({{"imgUrl", "http://127.0.0.1:1/c.png"}})})}});
    auto pager = qv::QVKMedicineInfoTableViewCell1::cellWithDict(three);
    EXPECT_EQ(pager->scrollView()->contentSize().width, 3 * W);
    EXPECT_EQ(pageCount(*pager), "1/3");
    pager->scrollView()->setContentOffset({2 * W, 0});
    EXPECT_EQ(pageCount(*pager), "3/3");
    auto none = qv::QVKMedicineInfoTableViewCell1::cellWithDict(Value::dict());
    EXPECT_EQ(none->scrollView()->contentSize().width, 0);
    EXPECT_EQ(pageCount(*none), "1/0");

    struct Case {
        Value price;
        const char* shown;
    } cases[] = {{Value("12.5"), "12.50"}, {Value(3), "3.00"}, {Value(), "0.00"}};
    for (const auto& c : cases) {
        Value record = Value::dict({{"goodsName", "阿莫西林胶囊"}});
        if (!c.price.isNil()) record.setObject(c.price, "price");
        auto cell = qv::QVKmedicineInfoTableViewCell2::cellWithDict(record);
        auto price = std::dynamic_pointer_cast<pf::UILabel>(cell->contentView()->subviews().at(2));
        ASSERT_TRUE(price);
        EXPECT_EQ(price->text(), c.shown);
    }
    // A long name wraps, and the price line (the row's height) moves down with it.
    auto shortName = qv::QVKmedicineInfoTableViewCell2::cellWithDict(Value::dict({{"goodsName", "维生素C片"}}));
    auto longName = qv::QVKmedicineInfoTableViewCell2::cellWithDict(
        Value::dict({{"goodsName", "复方感冒灵颗粒复方感冒灵颗粒复方感冒灵颗粒复方感冒灵颗粒复方感冒灵颗粒"}}));
    EXPECT_GT(longName->contentView()->viewWithTag(101)->frame().origin.y,
              shortName->contentView()->viewWithTag(101)->frame().origin.y);
}

TEST_F(MedicineDetailTest, AddingAPieceSendsTheRecordThenCountsTheCartFliesThePictureAndShowsTheBox) {
    auto detail = openDetail(1001);
    awaitShopRequests("cart/cartList/10001", 1);
    EXPECT_TRUE(seen("阿莫西林胶囊"));
    EXPECT_EQ(badge(*detail), "3") << "the demo cart holds 2 + 1 pieces";
    // The medicine's pictures on the page, by their addresses.
    std::vector<std::string> shown;
    for (const auto& v : pf::Inspector::visibleViewsOfClass<pf::UIImageView>())
        if (auto url = pf::downloadedImageURL(*v); !url.empty()) shown.push_back(url);
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    auto cell = detail->tableViewCellForRowAtIndexPath(*medicTable(), {0, 1});
    EXPECT_EQ(detail->tableViewHeightForRowAtIndexPath(*medicTable(), {0, 1}),
              pf::CGRectGetMaxY(cell->contentView()->viewWithTag(101)->frame()) + 10);

    ASSERT_TRUE(pf::UIEvents::tap(barButton("加入购物车")));
    awaitShopRequests("cart/cartList/10001", 2);
    auto save = requestsTo(qvtest::kShopRest + "cart/save");
    ASSERT_EQ(save.size(), 1u);
    EXPECT_EQ(
        save[0].decryptedBody.value_or(""),
        R"({"userId":"10001","medicineId":"1001","buyAmount":1,"goodsName":"阿莫西林胶囊","specifications":"0.25g×24粒"})");
    EXPECT_EQ(badge(*detail), "4");
    auto flying = flyingPicture(*detail);
    ASSERT_TRUE(flying);
    EXPECT_NE(std::find(shown.begin(), shown.end(), pf::downloadedImageURL(*flying)), shown.end())
        << "one of the medicine's pictures flies";
    auto box = confirmationBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(seen("加入购物车成功！"));

    // A second piece while both are under way: sent, but no second picture or box.
    ASSERT_TRUE(pf::UIEvents::tap(barButton("加入购物车")));
    awaitShopRequests("cart/cartList/10001", 3);
    EXPECT_EQ(sent("cart/save"), 2u);
    EXPECT_EQ(flyingPicture(*detail), flying);
    EXPECT_EQ(confirmationBox(), box);
    EXPECT_EQ(badge(*detail), "5");

    finishAnimations(0.2);
    EXPECT_TRUE(flying->layer()->animationForKey("rotationAnimation"));
    finishAnimations(1.0);
    EXPECT_FALSE(flyingPicture(*detail)) << "landed";
    EXPECT_FALSE(flying->superview());
    EXPECT_TRUE(confirmationBox()) << "the box stays 1.5 s before it fades";
    finishAnimations(1.5);
    EXPECT_FALSE(confirmationBox());
    EXPECT_FALSE(seen("加入购物车成功！"));
}

// The piece reached the cart and the answer was lost: the cart is read
// before anything is said, and the piece there is told as added, the cart
// shown as that read found it (not read once more); when the cart cannot
// be read it is not known, and the next tap reads the cart before it adds.
// One piece however the person retries.
TEST_F(MedicineDetailTest, APieceWhoseAnswerIsLostIsLookedForInTheCartBeforeAnotherIsAdded) {
    for (bool cartFailsOnce : {false, true}) {
        SCOPED_TRACE(cartFailsOnce ? "the cart not read at first" : "the cart read");
        std::size_t counted = sent("cart/cartList/10001");
        auto detail = openDetail(1001);
        awaitShopRequests("cart/cartList/10001", counted + 1);
        settleNetwork();
        const std::string more = std::to_string(std::stoi(badge(*detail)) + 1);
        std::size_t saves = sent("cart/save");
        server.fail("POST", qvtest::kShopRest + "cart/save", peers::Fault::answerLost());
        if (cartFailsOnce) server.fail("GET", qvtest::kShopRest + "cart/cartList/10001", peers::Fault::errorPage(502));
        std::size_t lists = sent("cart/cartList/10001");
        ASSERT_TRUE(pf::UIEvents::tap(barButton("加入购物车")));
        awaitShopRequests("cart/cartList/10001", lists + 1);
        settleNetwork();
        server.clearFaults();
        if (cartFailsOnce) {
            EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常，请稍后查看"});
            EXPECT_FALSE(seen("加入购物车成功！"));
            pf::UIEvents::chooseAlertButton("确定");
            finishAnimations();
            ASSERT_TRUE(pf::UIEvents::tap(barButton("加入购物车")));
            settleNetwork();
        } else {
            EXPECT_TRUE(alertMessages().empty());
            EXPECT_EQ(sent("cart/cartList/10001"), lists + 1) << "the look's read alone";
        }
        EXPECT_TRUE(seen("加入购物车成功！"));
        until([&] { return badge(*detail) == more; }, "the cart counted again");
        EXPECT_EQ(sent("cart/save"), saves + 1);
        startAfresh();
    }
}

// A tap before the page's cart read has come back: the piece goes once the
// cart is read, so that a lost answer is told by what the cart held just
// before; the tap's read is the page's, still out, not a second one. One
// piece, told as added, and the badge shows the cart as it is.
TEST_F(MedicineDetailTest, ATapWhileThePagesCartReadIsOutWaitsForItBeforeTheLostAdd) {
    struct Held {
        std::mutex mutex;
        std::int64_t pieces = 0;
        int reads = 0;
    };
    auto held = std::make_shared<Held>();
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> opened = gate->get_future().share();
    auto cart = [](std::int64_t pieces) {
        Value lines = Value::array();
        if (pieces > 0)
            lines.addObject(Value::dict({{"id", "1"},
                                         {"medicineId", "1001"},
                                         {"goodsName", "阿莫西林胶囊"},
                                         {"specifications", "0.25g×24粒"},
                                         {"price", "12.5"},
                                         {"buyAmount", pieces}}));
        return qvtest::ok(lines);
    };
    server.route("GET", qvtest::kShopRest + "cart/cartList/10001", peers::RouteEffect::Reads,
                 [held, opened, cart](const peers::RecordedRequest&) {
                     std::int64_t pieces;
                     bool first;
                     {
                         std::lock_guard lock(held->mutex);
                         pieces = held->pieces;
                         first = ++held->reads == 1;
                     }
                     // The page's first read is answered only after the tap.
                     if (first) opened.wait_for(std::chrono::seconds(10));
                     return cart(pieces);
                 });
    server.route("POST", qvtest::kShopRest + "cart/save", peers::RouteEffect::Changes,
                 [held](const peers::RecordedRequest&) {
                     std::lock_guard lock(held->mutex);
                     ++held->pieces;
                     return qvtest::ok(Value());
                 });
    server.fail("POST", qvtest::kShopRest + "cart/save", peers::Fault::answerLost());
    // Opened without waiting for the network to settle: the page's read is out.
    auto detail = std::make_shared<QVKMedicineInfoViewController>();
    detail->setValueForKey(Value(1001), "medicineId");
    push(detail);
    until([&] { return sent("medicineSearch/medicineDetail/") == 1; }, "the medicine's detail");
    auto reads = [&] {
        std::lock_guard lock(held->mutex);
        return held->reads;
    };
    until([&] { return reads() == 1; }, "the page's cart read on its way");
    ASSERT_TRUE(pf::UIEvents::tap(barButton("加入购物车")));
    // The page's read is awaited, not asked again, and nothing is added meanwhile.
    EXPECT_FALSE(qvtest::waitFor(
        [&] {
            pf::UIEvents::settle();
            return reads() > 1 || sent("cart/save") > 0;
        },
        0.5));
    gate->set_value();
    until([&] { return seen("加入购物车成功！") && badge(*detail) == "1"; }, "the piece told as added and counted");
    settleNetwork();
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(sent("cart/save"), 1u);
    EXPECT_EQ(reads(), 2) << "the page's read and the look";
    EXPECT_EQ(badge(*detail), "1");
}

TEST_F(MedicineDetailTest, WithoutNameOrSpecificationNothingReachesTheCartAndBuyingPassesOnlyTheId) {
    server.route("GET", qvtest::kShopRest + "medicineSearch/medicineDetail/42", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict({{"id", 42}, {"goodsName", "无规格的药"}, {"price", "9"}})));
    auto detail = openDetail(42);
    ASSERT_TRUE(pf::UIEvents::tap(barButton("加入购物车")));
    settleNetwork();
    EXPECT_EQ(sent("cart/save"), 0u);
    EXPECT_FALSE(confirmationBox());

    // The form gets the id alone: its line is what its own request brings
    // (told apart here by a second answer), never the detail's record.
    Value again = Value::dict({{"id", 42}, {"goodsName", "再问一次的药"}, {"price", "9"}});
    server.route("GET", qvtest::kShopRest + "medicineSearch/medicineDetail/42", peers::RouteEffect::Reads,
                 qvtest::ok(again));
    const std::size_t details = sent("medicineSearch/medicineDetail/");
    ASSERT_TRUE(pf::UIEvents::tap(barButton("立即购买")));
    auto form = std::dynamic_pointer_cast<qv::QVKSubmitOrderViewController>(top());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->kind(), "");
    awaitShopRequests("medicineSearch/medicineDetail/", details + 1);
    EXPECT_EQ(requestsTo(qvtest::kShopRest + "medicineSearch/medicineDetail/").back().decryptedPath,
              qvtest::kShopRest + "medicineSearch/medicineDetail/42");
    EXPECT_EQ(form->dataArray(), Value::array({again}));
    finishAnimations();
    nav_->popViewControllerAnimated(false);

    // Only the row "规格参数" opens a page.
    pf::UIEvents::selectRow(medicTable(), {0, 0});
    EXPECT_EQ(top(), detail);
    ASSERT_TRUE(pf::UIEvents::selectRow(medicTable(), {1, 0}));
    auto page = std::dynamic_pointer_cast<QVKGuigeViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->medicineId(), Value(42));
}

TEST_F(MedicineDetailTest, WithoutAUserNoCartRequestLeavesAndAddingOpensTheLogin) {
    signOut();
    auto detail = openDetail(1001);
    ASSERT_TRUE(pf::UIEvents::tap(barButton("加入购物车")));
    settleNetwork();
    EXPECT_EQ(sent("cart/"), 0u);
    EXPECT_TRUE(placeholderOnTop("QVKLoginCtrl"));
}

TEST_F(MedicineDetailTest, TheParametersPageBuildsBothListsAddsByItsParametersAndSwitchesTabs) {
    auto detail = openDetail(1003);
    ASSERT_TRUE(pf::UIEvents::selectRow(medicTable(), {1, 0}));
    auto page = std::dynamic_pointer_cast<QVKGuigeViewController>(top());
    ASSERT_TRUE(page);
    awaitShopRequests("cart/cartList/10001", 2);
    awaitShopRequests("medicineSearch/getMedicineInstruction/1003", 1);
    EXPECT_TRUE(seen("品牌：岭南"));
    EXPECT_TRUE(seen("规格：0.35g×24粒"));
    EXPECT_FALSE(seen("禁忌：尚不明确")) << "the instructions wait behind their tab";
    EXPECT_EQ(badge(*page), "3");

    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("药品说明")));
    EXPECT_FALSE(seen("品牌：岭南"));
    EXPECT_TRUE(seen("连花清瘟胶囊 说明书 请仔细阅读说明书并按说明书使用或在药师指导下购买和使用"));
    EXPECT_TRUE(seen("禁忌：尚不明确"));
    // The list reaches down to its last row.
    std::shared_ptr<pf::UIScrollView> instructions;
    for (auto v = pf::Inspector::viewWithText("禁忌：尚不明确"); v && !instructions; v = v->superview())
        instructions = std::dynamic_pointer_cast<pf::UIScrollView>(v);
    ASSERT_TRUE(instructions);
    EXPECT_EQ(instructions->contentSize().height, pf::CGRectGetMaxY(instructions->subviews().back()->frame()));

    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("药品参数")));
    EXPECT_TRUE(seen("品牌：岭南"));
    ASSERT_TRUE(pf::UIEvents::tap(barButton("加入购物车")));
    awaitShopRequests("cart/cartList/10001", 3);
    auto save = requestsTo(qvtest::kShopRest + "cart/save");
    ASSERT_EQ(save.size(), 1u);
    EXPECT_EQ(jsonBodyOf(save[0])["medicineId"], "1003");
    EXPECT_EQ(jsonBodyOf(save[0])["specifications"], "0.35g×24粒");
    EXPECT_EQ(badge(*page), "4");
}

TEST_F(MedicineDetailTest, FailedParameterAndInstructionAnswersStillBuildBothLists) {
    server.route("GET", qvtest::kShopRest + "medicineSearch/getMedicineParam/{id}", peers::RouteEffect::Reads,
                 peers::Answer::text("fail"));
    server.route("GET", qvtest::kShopRest + "medicineSearch/getMedicineInstruction/{id}", peers::RouteEffect::Reads,
                 peers::demoRefused("没有说明书"));
    auto page = std::make_shared<QVKGuigeViewController>();
    page->setValueForKey(Value("1003"), "medicineId");
    page->setValueForKey(Value::dict(), "dataDict");
    push(page);
    awaitShopRequests("medicineSearch/getMedicineInstruction/1003", 1);
    awaitShopRequests("medicineSearch/getMedicineParam/1003", 1);
    EXPECT_TRUE(seen("商品名称："));
    EXPECT_TRUE(seen("批准文号："));
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    // Nothing to add without the parameters.
    ASSERT_TRUE(pf::UIEvents::tap(barButton("加入购物车")));
    settleNetwork();
    EXPECT_EQ(sent("cart/save"), 0u);
}

}  // namespace shopdetail
