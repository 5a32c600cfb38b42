// The shop's home against the product server's stand-in: the two loads on
// the wire, paging by the reported total, a failed page asked for again,
// the type grid and its tiles, the search pop-up and the rows.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/ViewFinders.h"
#include "platform/ui/kit/UIViewController+Popup.h"
#include "shop/QVKBuyMedicineTableViewCell.h"
#include "shop/QVKBuyMedicineTableViewCell2.h"
#include "shop/QVKChinaAndForeignController.h"
#include "shop/QVKMedicineInfoViewController.h"
#include "shop/QVKToBuyController.h"
#include "shop/QVKToBuySearchViewController.h"
#include "tests/shop/ShopTest.h"

using peers::Answer;
using peers::RecordedRequest;
using pf::Value;

namespace {

using qvtest::kShopList;
using qvtest::kShopTypes;

// The ids are out of numeric order on purpose of the checks: the tile test expects its tags in
// this very sequence. Each record's name and picture derive from its id, so id 4 gives "类4" and
// "/pic/t4.png".
Value types() {
    Value out = Value::array();
    for (int id : {5, 4, 7, 1, 2, 3, 6, 8, 0})
        out.addObject(Value::dict({{"typeId", id},
                                   {"typeName", "类" + std::to_string(id)},
                                   {"imgUrl", "/pic/t" + std::to_string(id) + ".png"}}));
    return out;
}

class ShopHomeTest : public qvtest::ShopTest {
protected:
    // The base set-up runs first, then the default routes go in. A test that needs other answers
    // registers its own route before calling open().
    void SetUp() override {
        ShopTest::SetUp();
        serve(25);
        server.route("GET", kShopTypes, peers::RouteEffect::Reads, qvtest::ok(types()));
    }
    // Pages of 10 out of `totals` medicines.
    void serve(int totals) {
        // The total is copied into the handler, but `failing` is read through `this` on every
        // request, so a test can switch failure on and off without a new route.
        server.route("GET", kShopList + "{p}/{s}", peers::RouteEffect::Reads, [totals, this](const RecordedRequest& r) {
            if (failing) return Answer::json(Value::dict({{"success", "false"}}));
            int p = std::stoi(r.param("p"));
            // With 25 medicines page 3 covers 20 up to min(30, 25), which is five rows. With 20
            // medicines page 3 covers 20 to 20 and is empty.
            return qvtest::ok(page((p - 1) * 10, std::min(p * 10, totals), totals));
        });
    }
    // Waits for both first loads, so a test can look at the types and the first page as soon as
    // this returns.
    void open() {
        screen = std::make_shared<qv::QVKToBuyController>();
        push(screen);
        awaitRequests(kShopTypes, 1);
        awaitRequests(kShopList, 1);
    }
    // Waits for the answer first and then lets half a second of animation pass, long enough for
    // the footer to finish before the next pull.
    void pull() {
        pf::UIEvents::scrollToEnd(screen->medicineTable());
        settleNetwork();
        finishAnimations(0.5);
    }
    // Reads the page from each recorded list request, in the order received. Repeated pages stay
    // in the list, which the retry test relies on.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> pages;
        for (const auto& r : requestsTo(kShopList)) pages.push_back(r.param("p"));
        return pages;
    }
    // The type grid is the single cell at section 0, row 0; the medicines are in section 1. Gives
    // null if the cell there is of another class.
    std::shared_ptr<qv::QVKBuyMedicineTableViewCell> grid() const {
        return std::dynamic_pointer_cast<qv::QVKBuyMedicineTableViewCell>(
            screen->medicineTable()->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0)));
    }

    bool failing = false;
    std::shared_ptr<qv::QVKToBuyController> screen;
};

TEST_F(ShopHomeTest, LoadsTheFirstPageThenTheTypesAsEncryptedGets) {
    open();
    // Both go out at once; the server may see them in either order.
    auto all = server.requests();
    ASSERT_EQ(all.size(), 2u);
    // Sorting by path removes the dependence on arrival order, so index 0 is the list request and
    // index 1 the types.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.decryptedPath < b.decryptedPath; });
    EXPECT_EQ(all[0].decryptedPath, kShopList + "1/10");
    // Empty filters are still sent with their keys, and the first type is 3 before the user has
    // chosen anything.
    EXPECT_EQ(all[0].decryptedQuery,
              "keyWord=&firstTypeId=3&secondTypeId=&thirdTypeId=&minPrice=&maxPrice=&orderType=&medicineType=");
    EXPECT_EQ(all[1].decryptedPath, kShopTypes);
    EXPECT_EQ(all[1].decryptedQuery, "typeId=");
    for (const auto& r : all) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_TRUE(r.pathWasEncrypted) << r.decryptedPath;
    }
    EXPECT_EQ(screen->dataArray().count(), 10u);
    EXPECT_EQ(screen->medicineTable()->numberOfRowsInSection(1), 10);
}

TEST_F(ShopHomeTest, PullsAskForPagesWhileTheTotalAllows) {
    struct Case {
        int totals;
        std::vector<std::string> pages;
        std::size_t rows;
    };
    // A total of 20 still leads to a request for page 3, which adds no rows, because two full
    // pages do not yet end the paging. With 25 the third page is short and page 4 is never asked
    // for; with 7 the first page is enough.
    for (const Case& c : {Case{25, {"1", "2", "3"}, 25}, Case{20, {"1", "2", "3"}, 20}, Case{7, {"1"}, 7}}) {
        SCOPED_TRACE(c.totals);
        startAfresh();
        // Each case needs an empty record, since pagesAsked() would otherwise also return the
        // pages of the case before.
        server.clearRequests();
        serve(c.totals);
        open();
        // Four pulls are more than any case can use, so a request beyond the total would show up
        // in the list.
        for (int i = 0; i < 4; ++i) pull();
        EXPECT_EQ(pagesAsked(), c.pages);
        EXPECT_EQ(screen->dataArray().count(), c.rows);
        // With nothing left to ask, a pull only ends the footer, 0.2 s later.
        pf::UIEvents::scrollToEnd(screen->medicineTable());
        EXPECT_TRUE(screen->medicineTable()->refreshFooter()->isRefreshing());
        finishAnimations(0.1);
        EXPECT_TRUE(screen->medicineTable()->refreshFooter()->isRefreshing());
        // Together with the 0.1 s above this makes 0.25 s, just past the delay, so the footer is
        // seen both before and after it ends.
        finishAnimations(0.15);
        EXPECT_FALSE(screen->medicineTable()->refreshFooter()->isRefreshing());
        EXPECT_EQ(pagesAsked(), c.pages);
    }
}

TEST_F(ShopHomeTest, AFailedPageIsAskedForAgainOnTheNextPull) {
    open();
    failing = true;
    pull();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"加载数据失败"});
    // A failure has to end the footer too, not only a successful load.
    EXPECT_FALSE(screen->medicineTable()->refreshFooter()->isRefreshing());
    // The alert is closed before the next pull, so the retry starts from the bare list.
    pf::UIEvents::chooseAlertButton("确定");
    failing = false;
    pull();
    // Page 2 appears twice and page 3 not at all: a failed load must not move the page on. The 20
    // rows below confirm that nothing was skipped or added twice.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "2"}));
    EXPECT_EQ(screen->dataArray().count(), 20u);
}

TEST_F(ShopHomeTest, TilesShowTheLastPictureOfTheirTypeAndOpenTheCatalogue) {
    Value twice = types();
    // This type id is the text "4" while the first record of that type has the number 4, so the
    // two must be matched across both forms.
    twice.addObject(Value::dict({{"typeId", "4"}, {"typeName", "类4"}, {"imgUrl", "/pic/later4.png"}}));
    twice.addObject(Value::dict({{"typeId", 12}, {"typeName", "类12"}, {"imgUrl", "/pic/t12.png"}}));
    server.route("GET", kShopTypes, peers::RouteEffect::Reads, qvtest::ok(twice));
    open();
    auto cell = grid();
    ASSERT_TRUE(cell);
    // The grid's nine tiles, as laid on the cell.
    const auto tiles = cell->contentView()->subviews();
    // Eleven records still give nine tiles, and the fixed indices used below depend on that count.
    ASSERT_EQ(tiles.size(), 9u);
    pf::CGFloat W = qv::screenWidth();
    std::vector<long> tags;
    for (const auto& t : tiles) tags.push_back(static_cast<long>(t->tag()));
    EXPECT_EQ(tags, (std::vector<long>{5, 4, 7, 1, 2, 3, 6, 8, 0}));
    // The first tile is as high as two of the 67.5 rows and fills the left half. Tile 2 sits in
    // the second row on the right, and tile 8 is the last third of the row that starts at 3 × 67.5
    // = 202.5.
    EXPECT_EQ(tiles[0]->frame(), pf::CGRectMake(0, 0, W / 2, 135));
    EXPECT_EQ(tiles[2]->frame(), pf::CGRectMake(W / 2, 67.5, W / 2, 67.5));
    EXPECT_EQ(tiles[8]->frame(), pf::CGRectMake(2 * W / 3, 202.5, W / 3, 67.5));
    // Takes the tile's first subview as its picture, so the order in which a tile adds its
    // subviews matters to this check.
    auto picture = [](const std::shared_ptr<pf::UIView>& tile) {
        return pf::downloadedImageURL(*tile->subviews().at(0));
    };
    EXPECT_EQ(picture(tiles[1]), "/pic/later4.png");  // two records of type 4: the later one
    EXPECT_EQ(picture(tiles[3]), "/pic/t1.png");

    // The record of type 12 has no tile but goes to the catalogue all the same.
    pf::UIEvents::tap(tiles[1]);
    auto catalogue = std::dynamic_pointer_cast<qv::QVKChinaAndForeignController>(top());
    ASSERT_TRUE(catalogue);
    // The catalogue receives the type id of the tapped tile, which is 4, and not its position,
    // which is 1.
    EXPECT_EQ(catalogue->valueForKey("viewTag"), Value(4));
    // Nine records plus the two added ones: the list is handed on whole, with the repeated type
    // still in it.
    EXPECT_EQ(catalogue->valueForKey("titleArray").count(), 11u);
}

TEST_F(ShopHomeTest, TheSearchBarOpensThePopUpWhoseWordOpensTheCatalogue) {
    open();
    // The bar never takes the keyboard; the search page comes up instead.
    pf::UIEvents::tap(pf::visibleViewOfClass<pf::UISearchBar>()->searchField());
    EXPECT_FALSE(pf::visibleViewOfClass<pf::UISearchBar>()->searchField()->isFirstResponder());
    finishAnimations(0.5);
    // The pop-up is attached to the home screen and is not pushed, so it is asked for there and
    // not through top().
    auto popup = std::dynamic_pointer_cast<qv::QVKToBuySearchViewController>(
        pf::UIViewController_Popup::popupViewController(*screen));
    ASSERT_TRUE(popup);
    // Back with the pop-up shown only closes it.
    pf::UIEvents::tap(screen->navigationItem()->leftBarButtonItem()->customView());
    finishAnimations(0.5);
    EXPECT_FALSE(pf::UIViewController_Popup::popupViewController(*screen));
    // The same back button would leave the home if it were not for the open pop-up, so the screen
    // must still be on top.
    EXPECT_EQ(top(), screen);

    pf::UIEvents::tap(pf::visibleViewOfClass<pf::UISearchBar>()->searchField());
    finishAnimations(0.5);
    // Tapping a word shown in the pop-up both closes it and opens the catalogue, which the checks
    // below confirm in turn.
    ASSERT_TRUE(pf::UIEvents::tapText("咳嗽"));
    finishAnimations(0.5);
    EXPECT_FALSE(pf::UIViewController_Popup::popupViewController(*screen));
    auto catalogue = std::dynamic_pointer_cast<qv::QVKChinaAndForeignController>(top());
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->valueForKey("searchKeyWord"), Value("咳嗽"));
    EXPECT_EQ(catalogue->valueForKey("titleArray"), types());
    // The chosen word is also stored in the user defaults as a recent search, and it is the only
    // entry.
    EXPECT_EQ(pf::NSUserDefaults::standardUserDefaults().objectForKey("recentArr"), Value::array({"咳嗽"}));
}

TEST_F(ShopHomeTest, RowsAreAsHighAsTheirTextAndOpenTheirMedicine) {
    // Sixty wide letters force the second name onto more than one line, while the first and third
    // stay short.
    Value rows = Value::array({medicine(1), medicine(2, std::string(60, 'W')), medicine(3)});
    // Only the third record loses its pictures, so it stands for the row that must not open.
    rows.mutableArray()[2].removeObjectForKey("images");
    server.route("GET", kShopList + "{p}/{s}", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict({{"totals", 3}, {"pageData", rows}})));
    open();
    auto table = screen->medicineTable();
    pf::CGFloat one = table->rectForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 1)).size.height;
    pf::CGFloat wrapped = table->rectForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(1, 1)).size.height;
    // Builds a row from the same record to get at its laid-out labels, since the table only gives
    // the height.
    qv::QVKBuyMedicineTableViewCell2 cell(rows[0]);
    auto spec = cell.contentView()->viewWithTag(101);
    ASSERT_TRUE(spec);
    // The row ends 8 points below the specification label but is never lower than 59.5.
    EXPECT_EQ(one, std::max<pf::CGFloat>(59.5, spec->frame().origin.y + spec->frame().size.height + 8));
    EXPECT_GT(wrapped, one);
    EXPECT_EQ(table->rectForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0)).size.height, 300);

    // A row without pictures has no medicine id to open.
    pf::UIEvents::selectRow(table, pf::NSIndexPath::indexPathForRow(2, 1));
    EXPECT_EQ(top(), screen);
    pf::UIEvents::selectRow(table, pf::NSIndexPath::indexPathForRow(1, 1));
    auto info = std::dynamic_pointer_cast<qv::QVKMedicineInfoViewController>(top());
    ASSERT_TRUE(info);
    // The id comes from the tapped record, medicine(2), so a row index of 1 passed by mistake
    // would fail here.
    EXPECT_EQ(info->medicineId(), 2);
}

// The list's heights are measured without building its rows: they must be
// the built rows' own, to the last bit, whatever the texts.
TEST_F(ShopHomeTest, RowHeightsAreMeasuredAsTheBuiltRowsAreHigh) {
    // Mixes short, wrapping and mixed-script texts with an empty specification, a name that is a
    // number, and records lacking one or both keys, since the measuring has to treat each of these
    // as the built row does.
    const Value medicines[] = {
        Value::dict({{"goodsName", "板蓝根颗粒"}, {"spee", "10g*20袋"}}),
        Value::dict({{"goodsName", "复方甘草口服溶液（止咳祛痰，适用于感冒引起的咳嗽）以及更多更多的说明文字"},
                     {"spee", "100ml"}}),
        Value::dict({{"goodsName", std::string(90, 'W')}, {"spee", "10g*20袋，每袋独立包装，适用于成人及儿童"}}),
        Value::dict({{"goodsName", "感冒灵"}, {"spee", ""}}),
        Value::dict({{"goodsName", 12345}}),
        Value::dict(),
    };
    for (const auto& m : medicines) {
        SCOPED_TRACE(pf::toJSONString(m));
        // Exact equality is intended: heightFor works from the record alone, and even a rounding
        // difference from the constructed row counts as a failure. A change to the row's layout
        // therefore needs the same change in the measuring.
        EXPECT_EQ(qv::QVKBuyMedicineTableViewCell2::heightFor(m), qv::QVKBuyMedicineTableViewCell2(m).rowHeight());
    }
}

}  // namespace
