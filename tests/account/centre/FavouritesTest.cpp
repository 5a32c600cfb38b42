// Saved articles and followed doctors: paging, the empty view, and the
// screens a row opens.
#include <gtest/gtest.h>

#include "account/centre/QVKArticalCollectViewController.h"
#include "account/centre/QVKMyCollectionViewController.h"
#include "core/ListAnswer.h"
#include "platform/ui/PlaceholderTableViewCell.h"
#include "tests/account/centre/CentreTest.h"

using peers::Answer;
using pf::Value;

namespace {

// Runs the saved articles and followed doctors screens against paged answers and checks when they
// ask for another page, when they stop and what they show if a page cannot be had. The two end
// differently: articles stop at the total the server states, doctors at the first doctor already
// listed. Scrolling to the end asks for the next page, so the tests alternate scrolling with
// until() and count requests to prove that nothing more was asked. Screens opened from a row are
// placeholders that record the values given to them. Loops over several cases call startAfresh()
// before setting up routes and faults.
const std::string kArticles = "/vudadedUza/rest/attention/getAttArticleList/10001/";
const std::string kDoctors = "/vudadedUza/rest/attention/getAttDocList/10001/AD/";

// Makes count rows numbered from first. The number goes into the id, the doctor and the title
// alike, so one row can be recognised by any of them; a count of 0 gives an empty array.
Value articles(int first, int count) {
    Value rows = Value::array();
    for (int i = first; i < first + count; ++i)
        rows.addObject(Value::dict({{"id", std::to_string(i)},
                                    {"doctor_id", "D" + std::to_string(i)},
                                    {"title", "文章" + std::to_string(i)},
                                    {"add_date", "2016-04-02"}}));
    return rows;
}

Value doctors(std::initializer_list<const char*> ids) {
    Value rows = Value::array();
    for (const char* id : ids) rows.addObject(Value::dict({{"doctor_id", id}, {"name", std::string("医生") + id}}));
    return rows;
}

// The totals and page size are sent as given and not worked out from the rows, so a test can send
// figures that say nothing about them.
Answer paged(const Value& rows, int totals, int pageSize) {
    return Answer::json(
        Value::dict({{"success", "true"},
                     {"data", Value::dict({{"totals", totals}, {"pageSize", pageSize}, {"pageData", rows}})}}));
}

// Gives both screens their answers and reads their table. The helpers look up the table at each
// call, so they follow whichever screen is showing.
class FavouritesTest : public qvtest::CentreTest {
protected:
    // 31 saved articles, fifteen a page.
    void serveArticles(int totals) {
        server.route("GET", kArticles + "{page}/15", peers::RouteEffect::Reads,
                     [totals](const peers::RecordedRequest& r) {
                         int page = std::stoi(r.param("page"));
                         // Articles are numbered from 0. With a total of 31, page 1 starts at 0
                         // and has 15 rows, page 3 starts at 30 and has min(15, 1) = 1. Page 4
                         // would start at 45, where 31 - 45 is negative and max turns it into an
                         // empty page.
                         int first = (page - 1) * 15;
                         return paged(articles(first, std::max(0, std::min(15, totals - first))), totals, 15);
                     });
    }
    std::size_t articlePages(int page) const { return requestsTo(kArticles + std::to_string(page) + "/15").size(); }
    // Gives 0 while there is no table, so until() can poll it from the moment a screen is pushed.
    static std::int64_t rows() { return table() ? table()->numberOfRowsInSection(0) : 0; }
    // The list's header, as the table shows it.
    static std::string header() { return table()->dataSource().lock()->tableViewTitleForHeaderInSection(*table(), 0); }
    // The doctor each row was filled with.
    static std::vector<std::string> doctorRows() {
        std::vector<std::string> ids;
        for (std::int64_t row = 0; row < rows(); ++row) {
            auto cell =
                std::dynamic_pointer_cast<pf::PlaceholderTableViewCell>(table()->cellForRowAtIndexPath({0, row}));
            // The placeholder cell records the calls made on it; the doctor is the first argument
            // of the first call. A cell of another type adds "(none)", which keeps the positions
            // in line with the rows.
            ids.push_back(cell ? cell->performedSelectors()[0]["arguments"][0]["doctor_id"].str() : "(none)");
        }
        return ids;
    }
};

TEST_F(FavouritesTest, ArticlesLoadPageByPageUpToTheTotal) {
    serveArticles(31);
    auto screen = std::make_shared<qv::QVKArticalCollectViewController>();
    push(screen);
    until([&] { return rows() == 15; }, "page 1");
    EXPECT_EQ(screen->title(), "我的收藏");
    EXPECT_TRUE(requestsTo(kArticles + "1/15").at(0).pathWasEncrypted);

    pf::UIEvents::scrollToEnd(table());
    until([&] { return rows() == 30; }, "page 2");
    pf::UIEvents::scrollToEnd(table());
    until([&] { return rows() == 31; }, "page 3");
    // All 31 rows are in. Reaching the end again, also after going back to the top, gives the list
    // two more chances to ask for a fourth page.
    pf::UIEvents::scrollToEnd(table());
    pf::UIEvents::scroll(table(), {0, 0});
    pf::UIEvents::scrollToEnd(table());
    settleRequests(3);
    EXPECT_EQ(server.requests().size(), 3u) << "no page past the third";
    EXPECT_EQ(articlePages(2), 1u);
    EXPECT_EQ(articlePages(3), 1u);
    // Row 30 is the single row of page 3, and its title matches its index because the articles
    // count from 0.
    EXPECT_EQ(table()->cellForRowAtIndexPath({0, 30})->textLabel()->text(), "文章30");

    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 30}));
    auto detail = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->standsFor(), "QWZArticalDetail");
    EXPECT_EQ(Value(detail->recordedValues()), Value::dict({{"doctorId", "D30"}, {"articleId", "30"}}));
}

TEST_F(FavouritesTest, NoSavedArticlesShowTheEmptyViewAndAskForNothingMore) {
    serveArticles(0);
    auto screen = std::make_shared<qv::QVKArticalCollectViewController>();
    push(screen);
    // The table may not have an empty view yet, so the pointer is tested before it is asked
    // whether it shows.
    until([&] { return table()->emptyDataSet() && table()->emptyDataSet()->isShowing(); }, "the empty view");
    EXPECT_TRUE(pf::Inspector::viewWithText("没有收藏文章"));
    pf::UIEvents::scrollToEnd(table());
    settleRequests(1);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(FavouritesTest, AFailedArticlePageIsReportedAndAskedForAgain) {
    // Twenty articles make a full first page and a second one of five.
    serveArticles(20);
    auto screen = std::make_shared<qv::QVKArticalCollectViewController>();
    push(screen);
    until([&] { return rows() == 15; }, "page 1");
    // The fault is set after page 1 has arrived, so it meets the request for page 2.
    server.fail("GET", kArticles + "{page}/15", peers::Fault::closeConnection());
    pf::UIEvents::scrollToEnd(table());
    until([&] { return !alertMessages().empty(); }, "the failure");
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"查询失败"}));
    pf::UIEvents::chooseAlertButton("确定");

    server.clearFaults();
    // Going to the top first makes reaching the end a new event, which asks again.
    pf::UIEvents::scroll(table(), {0, 0});
    pf::UIEvents::scrollToEnd(table());
    until([&] { return rows() == 20; }, "page 2 again");
    // Page 2 was asked for twice, so the failed attempt did not move the list on to page 3 and its
    // rows are not lost.
    EXPECT_EQ(articlePages(2), 2u);
}

// A first page that did not come, in any way, is said in the list's place:
// never an empty list.
TEST_F(FavouritesTest, AFailedFirstPageIsNoEmptyList) {
    // Describes one screen to run through each kind of failure. A null says means that the screen
    // raises no alert and the note in the list's place is all that is shown.
    struct List {
        const char* name;
        std::string route;
        std::function<std::shared_ptr<pf::UIViewController>()> make;
        const char* says;  // the alert of an answer that did not come
    };
    const List lists[] = {
        {"articles", kArticles + "{page}/15", [] { return std::make_shared<qv::QVKArticalCollectViewController>(); },
         "查询失败"},
        {"doctors", kDoctors + "{page}/10", [] { return std::make_shared<qv::QVKMyCollectionViewController>(); },
         nullptr},
    };
    for (const List& list : lists) {
        for (qvtest::Failure failure : qvtest::kFailures) {
            SCOPED_TRACE(std::string(list.name) + ", " + qvtest::nameOf(failure));
            startAfresh();
            // Without the fault the articles would come back empty and the empty view would be
            // right. Its absence below shows that the failure is kept apart from an empty answer.
            serveArticles(0);
            server.clearFaults();
            server.fail("GET", list.route, qvtest::faultOf(failure));
            // Counted before the push, so asked + 1 is reached by this screen's first request.
            const std::size_t asked = server.requests().size();
            push(list.make());
            awaitFailure(
                failure, [this] { return server.requests().size(); }, asked + 1);
            // An answer of the wrong types did arrive, so it brings no alert for either screen,
            // just the note.
            const bool wrongTypes = failure == qvtest::Failure::WrongTypes;
            EXPECT_EQ(alertMessages(),
                      wrongTypes || !list.says ? std::vector<std::string>{} : std::vector<std::string>{list.says});
            EXPECT_TRUE(seen(qv::kListUnreadable));
            EXPECT_FALSE(pf::Inspector::viewWithText("没有收藏文章"));
            // Lets go of answers held back by a stall before the next case begins.
            server.releaseStalls();
        }
    }
}

TEST_F(FavouritesTest, FollowedDoctorsEndAtTheFirstRepeatedDoctor) {
    // Totals and page size are both 0, so the list cannot find its end from them. On page 2, D3 is
    // new and kept, D1 is a repeat and ends the list, and D4 behind it is not shown.
    server.route("GET", kDoctors + "{page}/10", peers::RouteEffect::Reads, [](const peers::RecordedRequest& r) {
        if (r.param("page") == "1") return paged(doctors({"D1", "D2"}), 0, 0);
        return paged(doctors({"D3", "D1", "D4"}), 0, 0);
    });
    auto screen = std::make_shared<qv::QVKMyCollectionViewController>();
    push(screen);
    EXPECT_EQ(pf::Inspector::hud().status, "正在加载");
    EXPECT_TRUE(pf::Inspector::hud().shimmering);
    until([&] { return rows() == 2; }, "page 1");
    EXPECT_EQ(header(), "我关注的医生（2）");
    auto cell = std::dynamic_pointer_cast<pf::PlaceholderTableViewCell>(table()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->standsFor(), "QVKillIntroCell");
    EXPECT_EQ(doctorRows(), (std::vector<std::string>{"D1", "D2"}));

    pf::UIEvents::scrollToEnd(table());
    // Waits for the footer's end state and not for a row count, since the end of the list is what
    // the repeated doctor has to bring about.
    until([&] { return table()->refreshFooter()->state() == pf::RefreshState::NoMoreData; }, "page 2");
    EXPECT_EQ(doctorRows(), (std::vector<std::string>{"D1", "D2", "D3"}));
    EXPECT_EQ(header(), "我关注的医生（2）") << "the header counts the first page only";

    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 2}));
    auto page = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->standsFor(), "QVKDoctorInfomationController");
    EXPECT_EQ(Value(page->recordedValues()), Value::dict({{"docID", "D3"}}));

    // Returning to the list reads page 1 anew, so a change made on the doctor's page can show.
    nav_->popViewControllerAnimated(false);
    until([&] { return requestsTo(kDoctors + "1/10").size() == 2; }, "page 1 again on return");
}

}  // namespace

namespace favourites_rows {

// Rows of the wrong type make no rows: the list says it cannot be read in
// its place, and a tap on the note reads it again.
TEST_F(FavouritesTest, RowsOfTheWrongTypeSayTheListCannotBeRead) {
    struct Screen {
        const char* name;
        std::string route;
        std::function<std::shared_ptr<pf::UIViewController>()> make;
        Value good;
    };
    const Screen screens[] = {
        {"saved articles", kArticles + "{page}/15",
         [] { return std::make_shared<qv::QVKArticalCollectViewController>(); }, articles(1, 2)},
        {"followed doctors", kDoctors + "{page}/10",
         [] { return std::make_shared<qv::QVKMyCollectionViewController>(); }, doctors({"D1", "D2"})},
    };
    // Three ways for a row to be unusable: it is no dictionary, it has no id, or its text is a
    // number. The dictionaries carry the keys of articles and of doctors together, so the same
    // answers serve both screens.
    const Value wrong[] = {
        Value::array({Value(1), Value(2)}),
        Value::array({Value::dict({{"title", "无编号"}, {"name", "无编号"}})}),
        Value::array({Value::dict({{"id", "1"}, {"doctor_id", "D1"}, {"title", 7}, {"name", 7}})}),
    };
    for (const Screen& s : screens) {
        for (const Value& rowsSent : wrong) {
            SCOPED_TRACE(std::string(s.name) + " " + rowsSent.description());
            startAfresh();
            // The totals claim two rows although neither can be read, so the list has to judge by
            // the rows themselves.
            server.route("GET", s.route, peers::RouteEffect::Reads, paged(rowsSent, 2, 15));
            push(s.make());
            until([&] { return seen(qv::kListUnreadable); }, "the note");
            EXPECT_EQ(rows(), 0);
            EXPECT_TRUE(alertMessages().empty());
            EXPECT_FALSE(pf::Inspector::viewWithText("没有收藏文章"));

            // The good answer is in place before the tap, because the tap itself sends the
            // request.
            server.route("GET", s.route, peers::RouteEffect::Reads, paged(s.good, 2, 15));
            ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::viewWithText(qv::kListUnreadable)));
            until([&] { return rows() == 2; }, "the list read again");
            EXPECT_FALSE(seen(qv::kListUnreadable));
        }
    }
}

}  // namespace favourites_rows
