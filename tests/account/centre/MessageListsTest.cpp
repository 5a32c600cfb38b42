// The message overview by kind and the list of one kind.
#include <gtest/gtest.h>

#include "account/centre/QVKSystemMessageController.h"
#include "account/centre/QVKmyMessageController.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/ViewFinders.h"
#include "tests/account/centre/CentreTest.h"

using peers::Answer;
using pf::Value;

namespace message_lists_test {

// The whole path, page number included, so the same constant serves as the route and for looking
// up the requests.
const std::string kList = "/duveded/zorvApi/message/messageList/10/1";

Value message(Value id, const char* code, Value status, Value orderNo = Value()) {
    return Value::dict({{"id", id},
                        {"code_id", code},
                        {"title", std::string("标题") + code},
                        {"content", std::string("内容") + code},
                        {"status", status},
                        {"order_no", orderNo}});
}

// success is passed as text so that a test can send other spellings such as "TRUE". The answer
// holds no totals or pageSize.
Answer listAnswer(const Value& pageData, const char* success = "true") {
    return Answer::json(Value::dict({{"success", success}, {"data", Value::dict({{"pageData", pageData}})}}));
}

// These screens give each entry a section of its own with a single row. That is why shownRows()
// counts sections and row() takes a section number.
class MessageListsTest : public qvtest::CentreTest {
protected:
    static std::int64_t shownRows() { return table() ? table()->numberOfSections() : 0; }
    static std::shared_ptr<pf::UITableViewCell> row(int section) {
        return table()->cellForRowAtIndexPath({section, 0});
    }
    // The red dot of an unread message, shown in its row.
    static bool unreadDot(int section) {
        // The dot is found by its red background among the direct subviews of the content view; a
        // hidden one does not count.
        for (const auto& v : row(section)->contentView()->subviews())
            if (!v->isHidden() && v->backgroundColor() == pf::UIColor::redColor()) return true;
        return false;
    }
};

// D, N and O fall into the consultation group and G into the system group. The system group comes
// first although its message is second in the answer.
TEST_F(MessageListsTest, OverviewGroupsSystemAndConsultationMessages) {
    server.route(
        "GET", kList, peers::RouteEffect::Reads,
        listAnswer(Value::array({message(1, "D", 0), message(2, "G", 0), message(3, "N", 0), message(4, "O", 1)})));
    auto overview = std::make_shared<qv::QVKmyMessageController>();
    push(overview);
    until([&] { return shownRows() == 2; }, "the groups");
    // Each group with its picture and the text of its first message.
    EXPECT_EQ(textsIn(row(0)), (std::vector<std::string>{"系统消息", "内容G"}));
    // Three messages share this group, and the text is that of D, the first of them in the answer.
    EXPECT_EQ(textsIn(row(1)), (std::vector<std::string>{"消息", "内容D"}));
    EXPECT_TRUE(pf::viewWithPicture("mesage"));
    EXPECT_TRUE(pf::viewWithPicture("message2"));
    auto r = requestsTo(kList).at(0);
    EXPECT_EQ(pf::parseJSON(qvtest::queryItem(r, "params")), Value::dict({{"user_id", "10001"}, {"enable", "0"}}));

    // The server does not filter by kind, so the answer is replaced by one with G alone before the
    // kind list asks for it.
    server.route("GET", kList, peers::RouteEffect::Reads, listAnswer(Value::array({message(2, "G", 0)})));
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 0}));
    auto list = std::dynamic_pointer_cast<qv::QVKSystemMessageController>(top());
    ASSERT_TRUE(list);
    until([&] { return shownRows() == 1; }, "the kind list");
    // Both screens ask the same path, so the latest request is the kind list's. It differs by the
    // code_id in its params.
    EXPECT_EQ(pf::parseJSON(qvtest::queryItem(requestsTo(kList).back(), "params"))["code_id"], "G");
}

TEST_F(MessageListsTest, OnlyConsultationMessagesGiveOneRow) {
    // Two messages of one kind still make a single row, and the system group without messages
    // takes up none.
    server.route("GET", kList, peers::RouteEffect::Reads,
                 listAnswer(Value::array({message(1, "D", 0), message(5, "D", 1)})));
    auto overview = std::make_shared<qv::QVKmyMessageController>();
    push(overview);
    until([&] { return shownRows() == 1; }, "the group");
    EXPECT_EQ(textsIn(row(0)), (std::vector<std::string>{"消息", "内容D"}));
    EXPECT_TRUE(pf::viewWithPicture("message2"));
    EXPECT_FALSE(pf::viewWithPicture("mesage"));
}

TEST_F(MessageListsTest, KindListMarksReadAndOpensTheThreadOfConsultations) {
    // The three answers spell success as "TRUE", "True" and "true", so the test passes only if
    // case is ignored at each step.
    server.route("GET", kList, peers::RouteEffect::Reads,
                 listAnswer(Value::array({message(7, "D", 0, "Q7"), message(8, "D", 1, "Q8")}), "TRUE"));
    server.route("GET", "/duveded/zorvApi/message/updateStatus/{s}/{id}", peers::RouteEffect::Reads,
                 Answer::text(R"({"success":"True"})"));
    server.route("GET", "/vudadedUza/rest/order/orderDetail/{no}", peers::RouteEffect::Reads,
                 Answer::text(R"({"success":"true","data":{"total_amount":"25"}})"));
    auto list = std::make_shared<qv::QVKSystemMessageController>();
    // The kind is set before the push so that it is in place when the screen asks for its list.
    list->setCode_id(Value("D"));
    push(list);
    until([&] { return shownRows() == 2; }, "the list (a capital TRUE counts)");
    EXPECT_TRUE(unreadDot(0));
    EXPECT_FALSE(unreadDot(1));

    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 0}));
    // Two requests come before the thread: the read mark of message 7, then the detail of order
    // Q7, whose total_amount becomes service_cost.
    until([&] { return top() != list; }, "the thread");
    EXPECT_EQ(requestsTo("/duveded/zorvApi/message/updateStatus/1/7").size(), 1u);
    auto detail = requestsTo("/vudadedUza/rest/order/orderDetail/Q7");
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_TRUE(detail[0].pathWasEncrypted);
    auto thread = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(thread);
    EXPECT_EQ(Value(thread->recordedValues()), Value::dict({{"orderNo", "Q7"}, {"service_cost", "25"}}));
}

TEST_F(MessageListsTest, SystemKindOnlyMarksReadAndRefusalsWithAMessageAreReported) {
    server.route("GET", kList, peers::RouteEffect::Reads, listAnswer(Value::array({message(9, "G", 0)})));
    server.route("GET", "/duveded/zorvApi/message/updateStatus/{s}/{id}", peers::RouteEffect::Reads,
                 Answer::text(R"({"success":"true"})"));
    auto list = std::make_shared<qv::QVKSystemMessageController>();
    list->setCode_id(Value("G"));
    push(list);
    until([&] { return shownRows() == 1; }, "the list");
    pf::UIEvents::selectRow(table(), {0, 0});
    until([&] { return requestsTo("/duveded/zorvApi/message/updateStatus/1/9").size() == 1; }, "the read mark");
    // Lets the answer to the read mark come in first; otherwise the two checks below could pass
    // before the screen had a chance to act on it.
    settleRequests(server.requests().size());
    EXPECT_EQ(top(), list);
    // The message has no order number and is of a system kind, so no order detail is asked for
    // after the mark.
    EXPECT_TRUE(requestsTo("/vudadedUza/rest/order/").empty());

    // The same route now refuses and gives a msg. Selecting the row again sends another mark,
    // because the earlier one does not stop it.
    server.route("GET", "/duveded/zorvApi/message/updateStatus/{s}/{id}", peers::RouteEffect::Reads,
                 Answer::text(R"({"success":"false","msg":"已删除"})"));
    pf::UIEvents::selectRow(table(), {0, 0});
    until([&] { return !alertMessages().empty(); }, "the refusal");
    // The alert shows a fixed text, not the server's own "已删除".
    EXPECT_EQ(alertMessages(), (std::vector<std::string>{"获取消息失败"}));
}

}  // namespace message_lists_test
