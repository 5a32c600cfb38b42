// The me tab's lists (family members, messages, balances) say that a load
// failed (the server's error, a broken answer, a stall) in the user centre's
// words, and keep what they listed. A list whose rows are read through the
// one list reader says an answer of the wrong type cannot be read, in the
// list's place, and lists nothing of it.
#include <gtest/gtest.h>

#include "account/centre/QVKAccountViewController.h"
#include "account/centre/QVKEditQuickAskViewController.h"
#include "account/centre/QVKTotalMessageViewController.h"
#include "core/ListAnswer.h"
#include "platform/ui/ViewFinders.h"
#include "tests/account/centre/CentreTest.h"

namespace failed_lists_test {

using peers::Answer;
using pf::Value;
using qvtest::Failure;

const std::string kFamily = "/vudadedUza/rest/userFamily/familyList/10001";
const std::string kMessages = "/duveded/zorvApi/message/messageList/15/{page}";
// The names in braces stand for path segments, and a handler reads them back with param. The same
// text later names the route that is to fail.
const std::string kBalances = "/vudadedUza/rest/user/accountDetail/U10001/{page}/10/{kind}";

Answer ok(const Value& data) { return Answer::json(Value::dict({{"success", "true"}, {"data", data}})); }

// Gives each of the three lists a good answer, so that a test spoils just the load it is about,
// with a fault or another route.
class FailedListsTest : public qvtest::CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        server.route("GET", kFamily, peers::RouteEffect::Reads,
                     ok(Value::array({Value::dict({{"id", 1}, {"name", "王小明"}, {"gender_code", "1"}, {"age", 35}}),
                                      Value::dict({{"id", 2}, {"name", "李芳"}, {"gender_code", "2"}, {"age", 33}})})));
        Value messages = Value::array();
        // Titles run from 通知1 to 通知3, and the tests wait for 通知3, the last row.
        for (int i = 1; i <= 3; ++i)
            messages.addObject(Value::dict({{"id", i},
                                            {"code_id", "G"},
                                            {"title", "通知" + std::to_string(i)},
                                            {"content", "内容"},
                                            {"status", 1}}));
        server.route("GET", kMessages, peers::RouteEffect::Reads,
                     ok(Value::dict({{"totals", 3}, {"pageSize", 1}, {"pageData", messages}})));
        // Built for each request, so that pages differ: kind "1" and page "2" give the id "12",
        // page "3" gives "13".
        server.route("GET", kBalances, peers::RouteEffect::Reads, [](const peers::RecordedRequest& r) {
            Value page = Value::array({Value::dict({{"id", r.param("kind") + r.param("page")},
                                                    {"trans_note", "咨询支出"},
                                                    {"trans_date", "2016-05-09 10:00:00"},
                                                    {"trans_amount", -5}})});
            return ok(Value::dict({{"pageData", page}}));
        });
    }
    // The rows of every section of the list on screen, and whether the empty
    // picture covers it.
    static std::string listShown() {
        // Writes the list as text, so that two states compare in one step: two sections of one row
        // each give "1,1,", and the empty picture adds its words at the end. Without a table it
        // gives "no list", which equals no listed state.
        auto t = table();
        if (!t) return "no list";
        std::string out;
        for (std::int64_t s = 0; s < t->numberOfSections(); ++s)
            out += std::to_string(t->numberOfRowsInSection(s)) + ",";
        if (pf::viewWithPicture("pic_data_empty")) out += " empty picture";
        return out;
    }
};

TEST_F(FailedListsTest, EachListSaysItsLoadFailedAndKeepsItsRows) {
    using VC = pf::UIViewController;
    // One row of the table: how to make the screen, the text that proves its first load, the call
    // that loads once more, and the words the screen must say when that load fails.
    struct List {
        const char* name;
        std::string route;
        std::function<std::shared_ptr<VC>()> make;
        const char* listed;  // a text shown once the first load came
        std::function<void(VC&)> again;
        const char* says;
    };
    // Each reads its rows through core/ListAnswer.h.
    const List lists[] = {
        {"family", kFamily, [] { return std::make_shared<qv::QVKEditQuickAskViewController>(); }, "李芳",
         [](VC& v) { static_cast<qv::QVKEditQuickAskViewController&>(v).searchContactPerson(); }, "查询失败"},
        {"messages", kMessages, [] { return std::make_shared<qv::QVKTotalMessageViewController>(); }, "通知3",
         [](VC& v) { static_cast<qv::QVKTotalMessageViewController&>(v).refreshMessages(); }, "获取消息失败"},
        {"balances", kBalances,
         [] {
             auto screen = std::make_shared<qv::QVKAccountViewController>();
             // The index is set before the screen is pushed, so that it is there when the first
             // load starts.
             screen->setIndex("1");
             return screen;
         },
         "咨询支出", [](VC& v) { static_cast<qv::QVKAccountViewController&>(v).loadMoreLBData(); }, "查询失败"},
    };
    for (const List& list : lists) {
        for (Failure failure : qvtest::kFailures) {
            SCOPED_TRACE(std::string(list.name) + ", " + qvtest::nameOf(failure));
            // Each pass needs a working first load, so the state is reset and the fault of the
            // pass before is cleared ahead of the push.
            startAfresh();
            server.clearFaults();
            auto screen = list.make();
            push(screen);
            until([&] { return seen(list.listed); }, "the first load");
            finishAnimations();
            // Taken when the animations are over, as the state that a failed load must leave as it
            // was.
            const std::string shown = listShown();

            // Set only now, after the good first load, so that the fault meets the second load
            // alone.
            server.fail("GET", list.route, qvtest::faultOf(failure));
            // Counted before the second load starts, so that asked + 1 is the count once its
            // request has reached the server. Taken later, the count could already hold that
            // request.
            const std::size_t asked = server.requests().size();
            // Marks the place in what was said, so that saidSince gives only the words of the
            // second load.
            const qvtest::SaidMark mark = qvtest::markSaid();
            list.again(*screen);
            awaitFailure(
                failure, [this] { return server.requests().size(); }, asked + 1);

            // An answer of the wrong types is the one failure that does not keep the rows: the
            // note takes the list's place and nothing else is said. The checks for kept rows below
            // would not hold, so the pass ends here.
            if (failure == Failure::WrongTypes) {
                EXPECT_TRUE(seen(qv::kListUnreadable));
                EXPECT_FALSE(seen(list.listed));
                EXPECT_EQ(qvtest::saidSince(mark), std::vector<std::string>{});
                continue;
            }
            EXPECT_FALSE(seen(qv::kListUnreadable));
            EXPECT_EQ(listShown(), shown);
            EXPECT_TRUE(seen(list.listed));
            // Comparing with a list of one also proves that the failure is said once, not twice.
            EXPECT_EQ(qvtest::saidSince(mark), std::vector<std::string>{list.says});
            // A stalled request is let go before the next pass, as startAfresh waits for the
            // number of active requests to reach zero.
            server.releaseStalls();
        }
    }
}

// A first load that did not come, in any way, leaves nothing to keep: the
// list says in its place that it was not read, never that it is empty.
TEST_F(FailedListsTest, AFirstLoadThatFailedSaysSoInTheListsPlace) {
    using VC = pf::UIViewController;
    // No expected words are needed here, since the three lists share one note for a first load
    // that failed.
    const std::pair<std::string, std::function<std::shared_ptr<VC>()>> lists[] = {
        {kFamily, [] { return std::make_shared<qv::QVKEditQuickAskViewController>(); }},
        {kMessages, [] { return std::make_shared<qv::QVKTotalMessageViewController>(); }},
        {kBalances,
         [] {
             auto screen = std::make_shared<qv::QVKAccountViewController>();
             screen->setIndex("1");
             return screen;
         }},
    };
    for (const auto& [route, make] : lists) {
        for (Failure failure : qvtest::kFailures) {
            SCOPED_TRACE(route + ", " + qvtest::nameOf(failure));
            startAfresh();
            server.clearFaults();
            // Set before the push, so that the very first load meets the fault and no rows are
            // ever listed.
            server.fail("GET", route, qvtest::faultOf(failure));
            const std::size_t asked = server.requests().size();
            push(make());
            awaitFailure(
                failure, [this] { return server.requests().size(); }, asked + 1);
            EXPECT_TRUE(seen(qv::kListUnreadable));
            // The empty picture would tell the user that there are no rows, which a failed load
            // cannot know.
            EXPECT_FALSE(pf::viewWithPicture("pic_data_empty"));
            server.releaseStalls();
        }
    }
}

// Rows of the wrong type make no rows (no member to edit or delete, no
// message to open): the list says it cannot be read, and a tap on the note
// reads it again.
TEST_F(FailedListsTest, RowsOfTheWrongTypeSayTheListCannotBeRead) {
    using VC = pf::UIViewController;
    // One row of the table. The function answered wraps the rows in the shape its list reads (bare
    // for the family, under pageData for the other two), so the same wrong rows serve all three.
    struct List {
        const char* name;
        std::string route;
        std::function<std::shared_ptr<VC>()> make;
        std::function<Value(const Value& rows)> answered;
        Value good;
        const char* listed;
        // Written as listShown writes it: the balances keep "1,", one section of one row, and the
        // other lists keep nothing.
        const char* kept = "";  // rows that stand above the list (the balance)
    };
    const Value member = Value::dict({{"id", 2}, {"name", "李芳"}, {"gender_code", "2"}, {"age", 33}});
    const Value message = Value::dict({{"id", 3}, {"code_id", "G"}, {"title", "通知3"}, {"status", 1}});
    const Value record = Value::dict({{"id", "L1"}, {"trans_note", "咨询支出"}, {"trans_amount", -5}});
    const List lists[] = {
        {"family", kFamily, [] { return std::make_shared<qv::QVKEditQuickAskViewController>(); },
         [](const Value& rows) { return rows; }, Value::array({member, member}), "李芳"},
        {"messages", kMessages, [] { return std::make_shared<qv::QVKTotalMessageViewController>(); },
         [](const Value& rows) {
             return Value::dict({{"totals", 3}, {"pageSize", 1}, {"pageData", rows}});
         },
         Value::array({message}), "通知3"},
        {"balances", kBalances,
         [] {
             auto screen = std::make_shared<qv::QVKAccountViewController>();
             screen->setIndex("1");
             return screen;
         },
         [](const Value& rows) {
             return Value::dict({{"pageData", rows}});
         },
         Value::array({record}), "咨询支出", "1,"},
    };
    // Four ways to be wrong: rows that are no dictionaries, rows without an id, numbers where text
    // is read, and arrays or dictionaries where a plain value is read. The last two have a good
    // id, so it is another field that must make them unreadable. Each row mixes the fields of
    // several lists, so that every list finds a wrong one of its own.
    const Value wrong[] = {
        Value::array({Value(1), Value("x")}),
        Value::array({Value::dict({{"name", "无编号"}, {"title", "无编号"}})}),
        Value::array(
            {Value::dict({{"id", 1}, {"name", 1e308}, {"title", 1e308}, {"trans_note", 1e308}, {"end_date", 1e308}})}),
        Value::array({Value::dict({{"id", 1},
                                   {"age", Value::array({35})},
                                   {"content", Value::dict({{"a", 1}})},
                                   {"trans_amount", Value::dict({{"a", 1}})},
                                   {"balance", Value::array({5})}})}),
    };
    for (const List& list : lists) {
        for (const Value& rows : wrong) {
            SCOPED_TRACE(std::string(list.name) + " " + rows.description());
            startAfresh();
            server.route("GET", list.route, peers::RouteEffect::Reads, ok(list.answered(rows)));
            push(list.make());
            until([&] { return seen(qv::kListUnreadable); }, "the note");
            const std::string shown = listShown();
            // Searching backwards from position 0 finds the text only at the very start, so this
            // tests a prefix. An empty kept passes.
            EXPECT_EQ(shown.rfind(list.kept, 0), 0u) << shown;
            // After the kept part only zeros and commas may follow, so every other section is
            // empty. For the balances "1,0," passes and "1,1," does not. The letters of "empty
            // picture" or "no list" would fail here too.
            EXPECT_EQ(shown.find_first_not_of("0,", std::string(list.kept).size()), std::string::npos) << shown;
            EXPECT_FALSE(seen("删除"));
            EXPECT_TRUE(alertMessages().empty());

            // The good answer must be in place before the tap, because the tap itself starts the
            // new load.
            server.route("GET", list.route, peers::RouteEffect::Reads, ok(list.answered(list.good)));
            ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::viewWithText(qv::kListUnreadable)));
            until([&] { return seen(list.listed); }, "the list read again");
            EXPECT_FALSE(seen(qv::kListUnreadable));
        }
    }
}

}  // namespace failed_lists_test
