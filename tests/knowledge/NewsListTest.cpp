// The health news list against the product server's stand-in: the types,
// the first page after the page scroll and the delay, paging by the
// server's totals, the kept articles of a type, pull-down refresh, hand
// swipes and late answers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "knowledge/QVKEINformationDetailCtrl.h"
#include "knowledge/QVKEInfomationViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/kit/ProgramRefreshHeader.h"
#include "tests/knowledge/KnowledgeTest.h"

using pf::Value;
using qv::QVKEInfomationViewController;

namespace news_list_test {

Value article(const std::string& id) {
    return Value::dict({{"id", id},
                        {"article_title", "文章" + id},
                        {"create_time", "2015-03-02"},
                        {"browsez_num", 7},
                        {"upload_attachment_url", ""}});
}

// "" (hot): 2 articles; "1": 31; "2": none.
Value articlesOf(const std::string& type) {
    Value list = Value::array();
    const int n = type.empty() ? 2 : type == "1" ? 31 : 0;
    for (int i = 1; i <= n; ++i) list.addObject(article((type.empty() ? "H" : "T" + type + "-") + std::to_string(i)));
    return list;
}

class NewsListTest : public qvtest::KnowledgeTest {
protected:
    void SetUp() override {
        KnowledgeTest::SetUp();
        server.route("GET", qvtest::kRest + "health/healthInfoType", peers::RouteEffect::Reads,
                     qvtest::ok(Value::array({Value::dict({{"type_id", "1"}, {"type_name", "养生"}}),
                                              Value::dict({{"type_id", 2}, {"type_name", "饮食"}})})));
        server.route("GET", qvtest::kRest + "health/healthInfo/{page}/{size}", peers::RouteEffect::Reads,
                     [this](const peers::RecordedRequest& r) {
                         // Held (for at most ten seconds) while a test looks at what shows before the answer.
                         for (int i = 0; holdPages && i < 2000; ++i)
                             std::this_thread::sleep_for(std::chrono::milliseconds(5));
                         Value all = articlesOf(peers::queryItem(r.decryptedQuery, "typeId"));
                         const int page = std::stoi(r.param("page")), size = std::stoi(r.param("size"));
                         Value rows = Value::array();
                         for (int i = (page - 1) * size; i < page * size && i < static_cast<int>(all.count()); ++i)
                             rows.addObject(all[static_cast<std::size_t>(i)]);
                         return qvtest::ok(Value::dict({{"totals", static_cast<std::int64_t>(all.count())},
                                                        {"pageSize", std::to_string(size)},
                                                        {"pageData", rows}}));
                     });
    }
    std::atomic<bool> holdPages{false};
    std::vector<std::string> pages() const { return targetsTo(qvtest::kRest + "health/healthInfo/"); }
    // Opens the screen and lets its first page arrive.
    void open() {
        news = std::make_shared<QVKEInfomationViewController>();
        push(news);
        settleRequests(1);
        pf::RunLoop::main().advance(0.6);
        settleRequests(2);
        loaded();
    }
    // Lets the answers be shown (0.35 s after they came).
    void loaded() {
        settleNetwork();
        pf::RunLoop::main().advance(0.4);
        finishAnimations();
    }
    void select(std::size_t index) {
        pf::UIEvents::tap(types()->segments()[index]);
        pf::RunLoop::main().advance(0.6);
        settleNetwork();
        loaded();
    }
    // The row of article types and the pages of their lists below it.
    static std::shared_ptr<pf::ScrollSegmentControl> types() {
        return pf::visibleViewOfClass<pf::ScrollSegmentControl>();
    }
    static std::shared_ptr<pf::SwipeView> typePages() { return pf::visibleViewOfClass<pf::SwipeView>(); }
    std::size_t rows() const { return static_cast<std::size_t>(news->currentTable()->numberOfRowsInSection(0)); }

    std::shared_ptr<QVKEInfomationViewController> news;
};

TEST_F(NewsListTest, HotIsSelectedFirstAndItsFirstPageAskedAfterTheScrollAndTheDelay) {
    news = std::make_shared<QVKEInfomationViewController>();
    push(news);
    settleRequests(1);
    EXPECT_EQ(targetsTo(qvtest::kRest).back(), "/vudadedUza/rest/health/healthInfoType");
    ASSERT_EQ(types()->titles(), (std::vector<std::string>{"HOT", "养生", "饮食"}));
    EXPECT_EQ(typePages()->numberOfItems(), 3u);
    pf::RunLoop::main().advance(0.55);
    settleNetwork();
    EXPECT_TRUE(pages().empty()) << "not before 0.3 s of page scroll and 0.3 s of delay";
    pf::RunLoop::main().advance(0.1);
    settleRequests(2);
    EXPECT_EQ(pages(), (std::vector<std::string>{"/vudadedUza/rest/health/healthInfo/1/15?typeId="}));
    // The program started the refresh header without its action.
    auto table = news->currentTable();
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->refreshHeader()->isRefreshing());
    EXPECT_EQ(table->contentOffset().y, -64);
    loaded();
    EXPECT_FALSE(table->refreshHeader()->isRefreshing());
    EXPECT_EQ(rows(), 2u);
    EXPECT_EQ(pages().size(), 1u);

    // An article opens the article table with its id alone.
    pf::UIEvents::selectRow(table, {0, 1});
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<qv::QVKEINformationDetailCtrl>(top());
    ASSERT_TRUE(detail);
    settleRequests(3);
    EXPECT_EQ(targetsTo(qvtest::kRest).back(), "/vudadedUza/rest/health/healthArticle/H2");
}

TEST_F(NewsListTest, PagesFollowTheTotalsAndAKeptTypeShowsWithoutAsking) {
    open();
    select(1);
    EXPECT_EQ(pages().back(), "/vudadedUza/rest/health/healthInfo/1/15?typeId=1");
    EXPECT_EQ(rows(), 15u);
    // 31 articles of 15 a page: two more pages, then nothing.
    for (int i = 0; i < 3; ++i) {
        news->tableFootMannulRefreshAction();
        settleNetwork();
        loaded();
    }
    const auto asked3 = pages();
    EXPECT_EQ(std::vector<std::string>(asked3.end() - 3, asked3.end()),
              (std::vector<std::string>{"/vudadedUza/rest/health/healthInfo/1/15?typeId=1",
                                        "/vudadedUza/rest/health/healthInfo/2/15?typeId=1",
                                        "/vudadedUza/rest/health/healthInfo/3/15?typeId=1"}));
    EXPECT_EQ(rows(), 31u);
    EXPECT_FALSE(news->currentTable()->refreshFooter()->isRefreshing());

    // Back to HOT and to the type again: both from what was kept.
    const std::size_t asked = pages().size();
    select(0);
    EXPECT_EQ(rows(), 2u);
    select(1);
    EXPECT_EQ(rows(), 31u);
    EXPECT_EQ(pages().size(), asked);
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    // Until a pull-down, the kept list has no pages to add.
    news->tableFootMannulRefreshAction();
    settleNetwork();
    EXPECT_EQ(pages().size(), asked);

    // A pull-down empties the list and its kept articles and asks page 1
    // (whose answer waits while the header turns): the page's 15 rows
    // replace the 31, none is added to them.
    holdPages = true;
    pf::UIEvents::pullToRefresh(news->currentTable());
    EXPECT_TRUE(news->currentTable()->refreshHeader()->isRefreshing());
    holdPages = false;
    settleRequests(asked + 1);
    loaded();
    EXPECT_EQ(pages().back(), "/vudadedUza/rest/health/healthInfo/1/15?typeId=1");
    EXPECT_EQ(rows(), 15u);

    // A type without articles shows an empty list.
    select(2);
    EXPECT_EQ(pages().back(), "/vudadedUza/rest/health/healthInfo/1/15?typeId=2");
    EXPECT_EQ(rows(), 0u);
}

TEST_F(NewsListTest, AHandSwipeSelectsThePagesTypeAndLoadsIt) {
    open();
    auto swipe = typePages();
    const pf::CGFloat w = swipe->bounds().size.width;
    pf::UIEvents::scroll(swipe->scrollView(), {w - 40, 0});  // settles on the second page
    EXPECT_EQ(types()->selectedIndex(), 1u);
    EXPECT_EQ(rows(), 0u);
    pf::RunLoop::main().advance(0.6);
    settleNetwork();
    loaded();
    EXPECT_EQ(pages().back(), "/vudadedUza/rest/health/healthInfo/1/15?typeId=1");
    EXPECT_EQ(rows(), 15u);
    // A swipe that comes back to the same page keeps the list.
    const std::size_t asked = pages().size();
    pf::UIEvents::scroll(swipe->scrollView(), {w + 30, 0});
    pf::RunLoop::main().advance(0.6);
    settleNetwork();
    EXPECT_EQ(rows(), 15u);
    EXPECT_EQ(pages().size(), asked);
}

TEST_F(NewsListTest, ALateAnswerOfAnotherTypeIsNotShownNorKeptForTheShownType) {
    open();
    server.fail("GET", qvtest::kRest + "health/healthInfo/{page}/{size}", peers::Fault::stall(5));
    pf::UIEvents::tap(types()->segments()[1]);
    pf::RunLoop::main().advance(0.6);
    until([&] { return pages().size() == 2; }, "the first type's page asked");
    server.clearFaults();
    select(0);  // HOT is kept: nothing asked
    server.releaseStalls();
    loaded();
    EXPECT_EQ(rows(), 2u);
    select(1);
    select(0);
    EXPECT_EQ(rows(), 2u) << "HOT keeps its own two articles";
}

TEST_F(NewsListTest, FailuresShowNetworkTrouble) {
    server.route("GET", qvtest::kRest + "health/healthInfoType", peers::RouteEffect::Reads,
                 peers::Answer::json(Value::dict({{"success", "false"}})));
    news = std::make_shared<QVKEInfomationViewController>();
    push(news);
    settleRequests(1);
    settleNetwork();
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"网络异常"}));
    EXPECT_EQ(typePages()->numberOfItems(), 0u);
    EXPECT_TRUE(types()->segments().empty());

    startAfresh();
    server.route("GET", qvtest::kRest + "health/healthInfoType", peers::RouteEffect::Reads,
                 qvtest::ok(Value::array({Value::dict({{"type_id", "1"}, {"type_name", "养生"}})})));
    server.route("GET", qvtest::kRest + "health/healthInfo/{page}/{size}", peers::RouteEffect::Reads,
                 peers::Answer::json(Value::dict({{"success", "false"}})));
    news = std::make_shared<QVKEInfomationViewController>();
    push(news);
    settleRequests(2);
    pf::RunLoop::main().advance(0.6);
    settleRequests(3);
    loaded();
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"网络异常"}));
    EXPECT_EQ(rows(), 0u);
    EXPECT_FALSE(news->currentTable()->refreshHeader()->isRefreshing());
}

}  // namespace news_list_test
