// The demo's user centre: family members kept per user across requests, and
// messages listed by page and kind and marked read.
#include <gtest/gtest.h>

#include <httplib.h>

#include <set>

#include "peers/UserCentreDemo.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "tests/peers/DemoServerTest.h"

using pf::Value;

namespace {

class UserCentreDemoTest : public qvtest::DemoServerTest<peers::UserCentreDemo> {
protected:
    UserCentreDemoTest() : DemoServerTest(peers::userCentreDemoDataFile()) {}
    // Asks for one page of messages; the path takes the page size before the page number. The
    // filter is a JSON text, so it is percent-escaped to fit in the query. If no response arrives
    // the result is an empty Value, and the checks on its fields then fail instead of crashing.
    Value messages(const std::string& params, int size, int page) {
        std::string path = "/duveded/zorvApi/message/messageList/" + std::to_string(size) + "/" + std::to_string(page) +
                           "?params=" + pf::addingPercentEscapes(params);
        auto res = client->Get(path.c_str(), {{"duvededkey", "1"}});
        return res ? pf::parseJSON(res->body) : Value();
    }
};

TEST_F(UserCentreDemoTest, FamilyMembersAreAddedEditedAndDeletedPerUser) {
    Value list = rest("GET", "userFamily/familyList/10001");
    EXPECT_EQ(list["success"], "true");
    std::size_t seeded = list["data"].count();
    ASSERT_GT(seeded, 0u);
    // A user without members gets an empty array, not null or an error.
    EXPECT_EQ(rest("GET", "userFamily/familyList/777")["data"], Value::array());

    // The 0 in the path and the empty id add a member to user 777; further down, 1 together with a
    // known id edits that member.
    Value added = rest(
        "POST", "userFamily/saveFamilyUser/0/777",
        R"({"id":"","name":"张三","genderCode":"2","birthDate":"2000-01-01","identityCardValue":"","telephone":"13700000000"})");
    EXPECT_EQ(added["success"], "true");
    Value member = rest("GET", "userFamily/familyList/777")["data"][0];
    EXPECT_EQ(member["name"], "张三");
    // The gender is sent as genderCode but comes back as gender_code.
    EXPECT_EQ(member["gender_code"], "2");
    // The request carries no age, only a birth date. A lower bound goes on holding as the years
    // pass, where an exact age would not.
    EXPECT_GT(member["age"].integerValue(), 20);

    std::string id = member["id"].stringValue();
    rest(
        "POST", "userFamily/saveFamilyUser/1/777",
        R"({"id":")" + id +
            R"(","name":"张四","genderCode":"1","birthDate":"2000-01-01","identityCardValue":"","telephone":"13700000000"})");
    // The edit must replace the member at index 0. The deletion that follows leaves the user with
    // none, so the edit can't have added a second one.
    EXPECT_EQ(demo.members("777")[0]["name"], "张四");
    EXPECT_EQ(rest("GET", "userFamily/deleteFamilyUser/" + id)["success"], "true");
    EXPECT_EQ(demo.members("777").count(), 0u);
    EXPECT_EQ(rest("GET", "userFamily/deleteFamilyUser/" + id)["success"], "false");
    EXPECT_EQ(demo.members("10001").count(), seeded) << "other users keep theirs";
}

// Deletion names a member by id alone, without a user, so ids have to be unique across users and
// not just within one family. Otherwise deleting one person's member could remove another's.
TEST_F(UserCentreDemoTest, NewMembersTakeIdsThatNoOtherMemberHas) {
    Value seeded = rest("GET", "userFamily/familyList/10001")["data"];
    const std::string body =
        R"({"id":"","name":"%@","genderCode":"1","birthDate":"2010-01-01","identityCardValue":"","telephone":"13700000000"})";
    // Additions alternate between a user with seeded members and one without, so ids counted
    // separately for each user would collide here.
    for (const char* name : {"一", "二", "三"}) {
        ASSERT_EQ(rest("POST", "userFamily/saveFamilyUser/0/10001", pf::replaceAll(body, "%@", name))["success"],
                  "true");
        ASSERT_EQ(rest("POST", "userFamily/saveFamilyUser/0/20002", pf::replaceAll(body, "%@", name))["success"],
                  "true");
    }
    std::set<std::string> ids;
    for (const char* user : {"10001", "20002"})
        for (const auto& m : demo.members(user).arrayValue())
            EXPECT_TRUE(ids.insert(m["id"].stringValue()).second) << "id " << m["id"].stringValue() << " twice";
    // Three new members for each of two users make the 6. The sum holds only if 20002 had none to
    // begin with.
    EXPECT_EQ(ids.size(), seeded.count() + 6);

    // Deleting the second member added today leaves every seeded member.
    std::string second = demo.members("10001")[seeded.count() + 1]["id"].stringValue();
    EXPECT_EQ(rest("GET", "userFamily/deleteFamilyUser/" + second)["success"], "true");
    Value after = demo.members("10001");
    ASSERT_EQ(after.count(), seeded.count() + 2);
    for (std::size_t i = 0; i < seeded.count(); ++i) EXPECT_EQ(after[i], seeded[i]);
    EXPECT_EQ(after[seeded.count() + 1]["name"], "三");
}

// A change finds what the data file seeded whether or not a list was read
// before: reading a list changes nothing a later request sees.
TEST_F(UserCentreDemoTest, ChangesFindTheSeededRecordsWithoutAListReadFirst) {
    // The ids come straight from the data file. Asking the server or the demo for them would be
    // the very list reading this test has to avoid.
    Value seed = pf::parseJSON(pf::readFile(peers::userCentreDemoDataFile()).value_or(""));
    std::string member = seed["members"]["10001"][0]["id"].stringValue();
    std::string message = seed["messages"][0]["id"].stringValue();
    // An empty id would only shorten the request paths below and test something else, so the test
    // stops if the file gave none.
    ASSERT_FALSE(member.empty());
    ASSERT_FALSE(message.empty());

    // The first request the server sees is already a change, and it has to find a seeded member.
    EXPECT_EQ(rest("GET", "userFamily/deleteFamilyUser/" + member)["success"], "true");
    client->Get(("/duveded/zorvApi/message/updateStatus/1/" + message).c_str(), {{"duvededkey", "1"}});

    Value members = rest("GET", "userFamily/familyList/10001")["data"];
    EXPECT_EQ(members.count(), seed["members"]["10001"].count() - 1);
    for (const auto& m : members.arrayValue()) EXPECT_NE(m["id"].stringValue(), member);
    for (const auto& m : messages(R"({"user_id":"10001","enable":"0"})", 100, 1)["data"]["pageData"].arrayValue())
        if (m["id"].stringValue() == message) {
            EXPECT_EQ(m["status"].integerValue(), 1);
        }
}

TEST_F(UserCentreDemoTest, MessagesArePagedFilteredAndMarkedRead) {
    // The demo's own count is what the totals in the answers are measured against.
    std::size_t all = demo.messages("10001").count();
    Value page = messages(R"({"user_id":"10001","enable":"0"})", 4, 1);
    EXPECT_EQ(page["data"]["totals"].integerValue(), static_cast<std::int64_t>(all));
    // In the answer pageSize holds the number of pages, not messages per page. It is the total
    // divided by 4 and rounded up: 8 messages give (8 + 3) / 4 = 2 pages, 9 give 3.
    EXPECT_EQ(page["data"]["pageSize"].integerValue(), static_cast<std::int64_t>((all + 3) / 4)) << "pages in all";
    EXPECT_EQ(page["data"]["pageData"].count(), 4u);

    Value kind = messages(R"({"user_id":"10001","enable":"0","code_id":"G"})", 10, 1);
    for (const auto& m : kind["data"]["pageData"].arrayValue()) EXPECT_EQ(m["code_id"], "G");

    // Only the total matters here, so a page of one message is enough: totals counts what matches
    // the filter, not what the page holds. The data needs read and unread messages alike for both
    // bounds to hold.
    std::int64_t unread =
        messages(R"({"user_id":"10001","enable":"0","status":"0"})", 1, 1)["data"]["totals"].integerValue();
    EXPECT_GT(unread, 0);
    EXPECT_LT(unread, static_cast<std::int64_t>(all));

    // The first message has to be unread at this point, since the unread total is expected to fall
    // by exactly one. The new status must show in the demo itself, in the list and in the filtered
    // total.
    std::string id = page["data"]["pageData"][0]["id"].stringValue();
    client->Get(("/duveded/zorvApi/message/updateStatus/1/" + id).c_str(), {{"duvededkey", "1"}});
    EXPECT_EQ(demo.messages("10001")[0]["status"].integerValue(), 1);
    EXPECT_EQ(messages(R"({"user_id":"10001","enable":"0"})", 4, 1)["data"]["pageData"][0]["status"].integerValue(), 1);
    EXPECT_EQ(messages(R"({"user_id":"10001","enable":"0","status":"0"})", 1, 1)["data"]["totals"].integerValue(),
              unread - 1)
        << "the unread count goes down";
}

}  // namespace
