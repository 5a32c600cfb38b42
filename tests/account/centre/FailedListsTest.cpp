// The me tab's lists (family members, messages, balances) say that a load
// failed (the server's error, a broken answer, a stall) in the user centre's
// words, and keep what they listed.
#include <gtest/gtest.h>

#include "account/centre/QVKAccountViewController.h"
#include "account/centre/QVKEditQuickAskViewController.h"
#include "account/centre/QVKTotalMessageViewController.h"
#include "platform/ui/ViewFinders.h"
#include "tests/account/centre/CentreTest.h"

namespace failed_lists_test {

using peers::Answer;
using pf::Value;
using qvtest::Failure;

const std::string kFamily = "/vudadedUza/rest/userFamily/familyList/10001";
const std::string kMessages = "/duveded/zorvApi/message/messageList/15/{page}";
const std::string kBalances = "/vudadedUza/rest/user/accountDetail/U10001/{page}/10/{kind}";

Answer ok(const Value& data) { return Answer::json(Value::dict({{"success", "true"}, {"data", data}})); }

class FailedListsTest : public qvtest::CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        server.route("GET", kFamily,
                     ok(Value::array({Value::dict({{"id", 1}, {"name", "王小明"}, {"gender_code", "1"}, {"age", 35}}),
                                      Value::dict({{"id", 2}, {"name", "李芳"}, {"gender_code", "2"}, {"age", 33}})})));
        Value messages = Value::array();
        for (int i = 1; i <= 3; ++i)
            messages.addObject(Value::dict({{"id", i},
                                            {"code_id", "G"},
                                            {"title", "通知" + std::to_string(i)},
                                            {"content", "内容"},
                                            {"status", 1}}));
        server.route("GET", kMessages, ok(Value::dict({{"totals", 3}, {"pageSize", 1}, {"pageData", messages}})));
        server.route("GET", kBalances, [](const peers::RecordedRequest& r) {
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
    struct List {
        const char* name;
        std::string route;
        std::function<std::shared_ptr<VC>()> make;
        const char* listed;  // a text shown once the first load came
        std::function<void(VC&)> again;
        const char* says;
    };
    const List lists[] = {
        {"family", kFamily, [] { return std::make_shared<qv::QVKEditQuickAskViewController>(); }, "李芳",
         [](VC& v) { static_cast<qv::QVKEditQuickAskViewController&>(v).searchContactPerson(); }, "查询失败"},
        {"messages", kMessages, [] { return std::make_shared<qv::QVKTotalMessageViewController>(); }, "通知3",
         [](VC& v) { static_cast<qv::QVKTotalMessageViewController&>(v).refreshMessages(); }, "获取消息失败"},
        {"balances", kBalances,
         [] {
             auto screen = std::make_shared<qv::QVKAccountViewController>();
             screen->setIndex("1");
             return screen;
         },
         "咨询支出", [](VC& v) { static_cast<qv::QVKAccountViewController&>(v).loadMoreLBData(); }, "查询失败"},
    };
    for (const List& list : lists) {
        for (Failure failure : qvtest::kFailures) {
            SCOPED_TRACE(std::string(list.name) + ", " + qvtest::nameOf(failure));
            startAfresh();
            server.clearFaults();
            auto screen = list.make();
            push(screen);
            until([&] { return seen(list.listed); }, "the first load");
            finishAnimations();
            const std::string shown = listShown();

            server.fail("GET", list.route, qvtest::faultOf(failure));
            const std::size_t asked = server.requests().size();
            const qvtest::SaidMark mark = qvtest::markSaid();
            list.again(*screen);
            awaitFailure(
                failure, [this] { return server.requests().size(); }, asked + 1);

            EXPECT_EQ(listShown(), shown);
            EXPECT_TRUE(seen(list.listed));
            EXPECT_EQ(qvtest::saidSince(mark), std::vector<std::string>{list.says});
            server.releaseStalls();
        }
    }
}

}  // namespace failed_lists_test
