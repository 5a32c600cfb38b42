// The shop's catalogue against the product server's stand-in: the list
// request with its ten values, the title, the sort and kind controls,
// paging without repeated ids, and the category tree with its cache, its
// late and failed answers, and the wrapping of its labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "shop/QVKChinaAndForeignController.h"
#include "shop/QVKchooseCell.h"
#include "tests/shop/ShopTest.h"

using peers::Answer;
using peers::RecordedRequest;
using pf::Value;

namespace {

using qvtest::kShopList;
using qvtest::kShopTypes;

// The expected query in the exact order the screen must send it, compared as one string. The price
// bounds stay empty throughout. The word goes in unchanged, so a caller passes it already escaped
// where that matters: "a%26b%3Dc" for a&b=c.
std::string listQuery(const std::string& word, const std::string& first, const std::string& second,
                      const std::string& third, const std::string& order, const std::string& kind) {
    return "keyWord=" + word + "&firstTypeId=" + first + "&secondTypeId=" + second + "&thirdTypeId=" + third +
           "&minPrice=&maxPrice=&orderType=" + order + "&medicineType=" + kind;
}

// Each name carries its own id, so titles({5, 4}) gives 类5 and 类4, and a title shown on screen can
// be traced back to its category.
Value titles(std::initializer_list<int> ids) {
    Value out = Value::array();
    for (int id : ids) out.addObject(Value::dict({{"typeId", id}, {"typeName", "类" + std::to_string(id)}}));
    return out;
}

class CatalogueTest : public qvtest::ShopTest {
protected:
    // The kind chooser under the bar, while it is open.
    static std::shared_ptr<pf::UITableView> kindList() {
        // The height is the only mark that tells this table from the others on screen, so it has
        // to follow the chooser's layout.
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if (t->frame().size.height == 115) return t;
        return nullptr;
    }
    // The category tree, while it is open: the categories on the left, the
    // chosen one's types on the right.
    static std::shared_ptr<pf::UITableView> treeList(bool left) {
        // Both tables of the tree share this height; the one starting at x 0 is the left one.
        // 355.5 is exact in binary, so comparing with == is sound.
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if (t->frame().size.height == 355.5 && (t->frame().origin.x == 0) == left) return t;
        return nullptr;
    }
    void SetUp() override {
        ShopTest::SetUp();
        // The handlers read the fixture's fields on each request, so a test can change an answer
        // midway by setting a field before the action that asks.
        server.route("GET", kShopList + "{p}/{s}", peers::RouteEffect::Reads, [this](const RecordedRequest& r) {
            if (failList) return Answer::text("not json");
            // Pages count from 1: page 1 covers ids from 0 up to 15, page 2 from 15 up to 30.
            int p = std::stoi(r.param("p"));
            // Page 2 repeats the ids of page 1 when asked to.
            int from = p == 2 && repeatPageTwo ? 0 : (p - 1) * 15;
            return qvtest::ok(page(from, from + 15, 100));
        });
        // Category c has second-level types c1 and c2; each has two third-level types.
        server.route("GET", kShopTypes, peers::RouteEffect::Reads, [this](const RecordedRequest& r) {
            // Cuts the key off the query: "typeId=51" leaves "51".
            std::string id = r.decryptedQuery.substr(std::string("typeId=").size());
            if (id == slowCategory) std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (id == failingChild) return Answer::text("fail", 500);
            Value out = Value::array();
            // The length of the id tells its level: "5" answers 51 and 52, "51" answers 511 and
            // 512, and a three-digit id gets an empty list.
            if (id.size() <= 2)
                for (int i = 1; i <= 2; ++i)
                    out.addObject(
                        Value::dict({{"typeId", id + std::to_string(i)}, {"typeName", "类" + id + std::to_string(i)}}));
            return qvtest::ok(out);
        });
    }
    // The properties are set before the push because the title and the first list request depend
    // on them. On return the opening requests have been answered.
    std::shared_ptr<qv::QVKChinaAndForeignController> open(const std::vector<std::pair<std::string, Value>>& props) {
        auto s = std::make_shared<qv::QVKChinaAndForeignController>();
        for (const auto& [k, v] : props) s->setValueForKey(v, k);
        push(s);
        settle();
        return s;
    }
    // The network is settled a second time so that requests begun while the animations ran are
    // answered too.
    void settle() {
        settleNetwork();
        finishAnimations(0.5);
        settleNetwork();
    }
    // Needs at least one list request already recorded, since back() on an empty vector is
    // undefined.
    std::string lastListQuery() const { return queriesTo(kShopList).back(); }
    // The list request an action sends, once its answer was handled.
    template <class F>
    std::string listQueryAfter(F action) {
        // The count is taken before the action so that the wait ends on a new request; without it
        // the previous query could be returned as this action's.
        std::size_t before = queriesTo(kShopList).size();
        action();
        until([&] { return queriesTo(kShopList).size() > before; }, "the list request");
        settle();
        return lastListQuery();
    }
    std::vector<std::string> typeQueries() const { return queriesTo(kShopTypes); }
    // For queries and headers whose order depends on which child answer comes first; sorting a
    // copy makes the comparison independent of that.
    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    static std::vector<std::string> headerTitles(const Value& headers) {
        std::vector<std::string> out;
        for (const auto& h : headers.arrayValue()) out.push_back(pf::format("%@", h["typeName"]));
        return out;
    }

    // Switches for the two routes. Each test gets a new fixture, so they start out off again.
    bool failList = false, repeatPageTwo = false;
    std::string slowCategory, failingChild;
};

TEST_F(CatalogueTest, FirstRequestAndTitleFollowHowTheScreenWasOpened) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Value>> props;
        std::string title, query;
    };
    // The tile's number is matched against typeId, not position: 4 finds 类4 in second place. A
    // word with listed titles leaves the title empty, while a titleArray that is empty or no array
    // gives "去买药". In the last case the tag 2 is still sent although no title has it.
    const Case cases[] = {
        {"tile 4",
         {{"viewTag", Value(4)}, {"titleArray", titles({5, 4, 7})}},
         "类4",
         listQuery("", "4", "", "", "", "")},
        {"a word, no type 0",
         {{"titleArray", titles({5, 4})}, {"searchKeyWord", Value("咳嗽")}},
         "",
         listQuery("咳嗽", "", "", "", "", "")},
        // A search names no category, not even type 0.
        {"a word, type 0 listed",
         {{"titleArray", titles({5, 4, 0})}, {"searchKeyWord", Value("退热")}},
         "",
         listQuery("退热", "", "", "", "", "")},
        {"a word with query characters",
         {{"titleArray", Value("none")}, {"searchKeyWord", Value("a&b=c")}},
         "去买药",
         listQuery("a%26b%3Dc", "", "", "", "", "")},
        {"no titles",
         {{"viewTag", Value(2)}, {"titleArray", Value::array()}},
         "去买药",
         listQuery("", "2", "", "", "", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs a clean screen and an empty request log, because exactly one list
        // request is expected below.
        startAfresh();
        server.clearRequests();
        auto s = open(c.props);
        EXPECT_EQ(s->title(), c.title);
        auto lists = requestsTo(kShopList);
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0].decryptedPath, kShopList + "1/15");
        EXPECT_EQ(lists[0].decryptedQuery, c.query);
        EXPECT_TRUE(lists[0].pathWasEncrypted);
        // The category list starts on its first row, category 5.
        ASSERT_FALSE(typeQueries().empty());
        // Expected in every case, also where titleArray lists nothing or the list itself asks for
        // category 4. Index 0 is dependable because child ids are known only after this answer.
        EXPECT_EQ(typeQueries()[0], "typeId=5");
    }
}

TEST_F(CatalogueTest, SortAndKindControlsChangeOnlyTheirPartOfTheQuery) {
    auto s = open({{"viewTag", Value(4)}, {"titleArray", titles({5, 4})}});
    auto tapped = [&](const std::shared_ptr<pf::UIView>& v) { return listQueryAfter([&] { pf::UIEvents::tap(v); }); };
    EXPECT_EQ(tapped(pf::Inspector::buttonWithTitle("价格")), listQuery("", "4", "", "", "1", ""));
    // A second tap on the same sort takes it off again, so orderType goes from 1 back to empty.
    EXPECT_EQ(tapped(pf::Inspector::buttonWithTitle("价格")), listQuery("", "4", "", "", "", ""));
    // Price is switched on once more so that the next tap has to replace 1 with 2 rather than fill
    // an empty value.
    tapped(pf::Inspector::buttonWithTitle("价格"));
    EXPECT_EQ(tapped(pf::Inspector::buttonWithTitle("销量")), listQuery("", "4", "", "", "2", ""));
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("价格")->isSelected());
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("销量")->isSelected());

    // The kind chooser keeps the sort.
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("类型"));
    // The pointer is kept because the chooser closes on selection and its checkmark is still read
    // afterwards.
    auto kinds = kindList();
    ASSERT_TRUE(kinds);
    EXPECT_EQ(listQueryAfter([&] { pf::UIEvents::selectRow(kinds, pf::NSIndexPath::indexPathForRow(2, 0)); }),
              listQuery("", "4", "", "", "2", "处方药"));
    EXPECT_FALSE(kindList());
    EXPECT_EQ(kinds->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(2, 0))->accessoryType(),
              pf::UITableViewCellAccessoryType::Checkmark);

    // A tree choice resets sort and kind, leaving the sort buttons' look.
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("分类"));
    ASSERT_TRUE(treeList(false));
    auto cell = std::dynamic_pointer_cast<qv::QVKchooseCell>(
        treeList(false)->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    // The second label of a row has an id ending in 2: 512 under 51, or 522 under 52.
    auto label = std::dynamic_pointer_cast<pf::UIButton>(cell->contentView()->subviews().at(1));
    ASSERT_TRUE(label);
    // The tree's sections come in the order their lists arrived: the row's
    // own title names the third-level type it stands for.
    std::string third = label->currentTitle().substr(std::string("类").size());
    EXPECT_TRUE(third == "512" || third == "522") << third;
    // Only the third-level id is sent; the first-level 4 the screen was opened with is dropped.
    EXPECT_EQ(listQueryAfter([&] { pf::UIEvents::tap(label); }), listQuery("", "", "", third, "", ""));
    EXPECT_TRUE(pf::Inspector::buttonWithTitle("销量")->isSelected());
    EXPECT_FALSE(treeList(false)) << "the tree closed";
    EXPECT_EQ(requestsTo(kShopList).back().decryptedPath, kShopList + "1/15");
}

TEST_F(CatalogueTest, PagesAppendNewIdsOnlyAndAFailedPageIsAskedForAgain) {
    auto s = open({{"viewTag", Value(4)}, {"titleArray", titles({5, 4})}});
    ASSERT_EQ(s->dataArray().count(), 15u);
    // Page 2 now brings ids 0 to 14 again, all known, so the count must stay at 15. The page still
    // counts as loaded, and the next scroll asks for page 3.
    repeatPageTwo = true;
    pf::UIEvents::scrollToEnd(s->collectionView());
    settle();
    EXPECT_EQ(s->dataArray().count(), 15u);
    EXPECT_FALSE(s->collectionView()->refreshFooter()->isRefreshing());

    repeatPageTwo = false;
    failList = true;
    pf::UIEvents::scrollToEnd(s->collectionView());
    settle();
    failList = false;
    pf::UIEvents::scrollToEnd(s->collectionView());
    settle();
    std::vector<std::string> pages;
    for (const auto& r : requestsTo(kShopList)) pages.push_back(r.param("p"));
    // The failed page 3 did not advance the counter, so it appears twice. Its second answer adds
    // ids 30 to 44, which makes 30 items with the first 15.
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3", "3"}));
    EXPECT_EQ(s->dataArray().count(), 30u);
    EXPECT_TRUE(alertMessages().empty());
}

TEST_F(CatalogueTest, TheTreeIsAskedOncePerCategoryAndShowsOnlyWhatArrivedForIt) {
    auto s = open({{"viewTag", Value(4)}, {"titleArray", titles({5, 4, 7})}});
    // The children go out together; their sections follow the answers' arrival.
    EXPECT_EQ(sorted(typeQueries()), (std::vector<std::string>{"typeId=5", "typeId=51", "typeId=52"}));
    // Two headers from three requests: the third-level types come inside the answers for 51 and 52
    // and are not asked for themselves.
    EXPECT_EQ(sorted(headerTitles(s->treeHeaders())), (std::vector<std::string>{"类51", "类52"}));
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("分类"));
    ASSERT_TRUE(treeList(false));
    EXPECT_EQ(treeList(false)->numberOfSections(), 2);

    // Category 4 whose second child fails: its header stays out with its list.
    failingChild = "42";
    pf::UIEvents::selectRow(treeList(true), pf::NSIndexPath::indexPathForRow(1, 0));
    settle();
    EXPECT_EQ(headerTitles(s->treeHeaders()), std::vector<std::string>{"类41"});
    // Headers and lists are matched by section, so a failed child must be missing from both.
    EXPECT_EQ(s->treeLists().count(), 1u);

    // Back to category 5: from the cache, without requests.
    std::size_t asked = typeQueries().size();
    pf::UIEvents::selectRow(treeList(true), pf::NSIndexPath::indexPathForRow(0, 0));
    settle();
    EXPECT_EQ(typeQueries().size(), asked);
    EXPECT_EQ(sorted(headerTitles(s->treeHeaders())), (std::vector<std::string>{"类51", "类52"}));

    // Category 7 answers late, after 4 was chosen again: its tree is not drawn for 4.
    slowCategory = "7";
    pf::UIEvents::selectRow(treeList(true), pf::NSIndexPath::indexPathForRow(2, 0));
    pf::UIEvents::selectRow(treeList(true), pf::NSIndexPath::indexPathForRow(1, 0));
    settle();
    EXPECT_EQ(headerTitles(s->treeHeaders()), std::vector<std::string>{"类41"});
    // With 7 as the last query, choosing 4 again sent nothing, although one of its children had
    // failed, and the children of 7 were not requested after its late answer.
    EXPECT_EQ(typeQueries().back(), "typeId=7");

    // A header sends its second-level id; "全部" the chosen category's.
    auto header = treeList(false)->headerViewForSection(0);
    ASSERT_TRUE(header);
    pf::UIEvents::tap(header->subviews().at(0));
    settle();
    // Section 0 is 41, the only one that arrived for category 4. The second-level id travels
    // alone, without its parent.
    EXPECT_EQ(lastListQuery(), listQuery("", "", "41", "", "", ""));
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("分类"));
    ASSERT_TRUE(pf::UIEvents::tapText("全部"));
    settle();
    EXPECT_EQ(lastListQuery(), listQuery("", "4", "", "", "", ""));
    EXPECT_EQ(s->title(), "类4");
}

TEST_F(CatalogueTest, LabelsWrapBeforeTheTreesRightEdge) {
    qv::QVKchooseCell one;
    one.setDataList(Value::array({Value::dict({{"typeId", 7}, {"typeName", "感冒"}})}));
    ASSERT_EQ(one.contentView()->subviews().size(), 1u);
    pf::CGRect f = one.contentView()->subviews()[0]->frame();
    EXPECT_EQ(f.origin, (pf::CGPoint{5, 12}));
    // The cell's height is the top margin of 12, the label, and 19 below it.
    EXPECT_EQ(one.h(), 12 + f.size.height + 19);
    // The tag carries the typeId.
    EXPECT_EQ(one.contentView()->subviews()[0]->tag(), 7);

    Value many = Value::array();
    for (int i = 0; i < 12; ++i) many.addObject(Value::dict({{"typeId", i}, {"typeName", "清热解毒类"}}));
    qv::QVKchooseCell cell;
    cell.setDataList(many);
    pf::CGFloat limit = qv::screenWidth() - 91;
    const auto& labels = cell.contentView()->subviews();
    // Starts at 1 because each label is checked against the one before it.
    for (std::size_t i = 1; i < labels.size(); ++i) {
        pf::CGRect prev = labels[i - 1]->frame(), cur = labels[i]->frame();
        EXPECT_LT(cur.origin.x + cur.size.width, limit);
        // On the same row a label starts 10 after the previous one's right edge. On a new row it
        // returns to x 5, 19 below the previous label: with a height of 20, y goes from 12 to 51.
        if (cur.origin.y == prev.origin.y) EXPECT_EQ(cur.origin.x, prev.origin.x + prev.size.width + 10);
        else EXPECT_EQ(cur.origin, (pf::CGPoint{5, prev.origin.y + prev.size.height + 19}));
    }
    // Proves that a wrap took place; if all labels fitted on one row, the new-row branch above
    // would never have run.
    EXPECT_GT(labels.back()->frame().origin.y, 12);
    qv::QVKchooseCell empty;
    empty.setDataList(Value::array());
    // Without labels the margins are dropped as well: the height is 0, not 12 + 19.
    EXPECT_EQ(empty.h(), 0);
}

}  // namespace
