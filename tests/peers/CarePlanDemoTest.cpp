// The care-plan demo: a reply joins the files uploaded under its uuid, a
// saved rule is answered back, the form pages are served under the web root.
#include "peers/CarePlanDemo.h"
#include "peers/ConsultDemo.h"
#include "tests/peers/DemoServerTest.h"

using pf::Value;

namespace {

// The care plans with the consultations' uploads beside them.
struct CarePlanWorld {
    // Declared before plans, which is handed a reference to it in install(), so it is destroyed
    // after plans.
    peers::ConsultDemo uploads;
    peers::CarePlanDemo plans;
    // Only the plans read the data file; uploads begins with nothing loaded.
    bool load(const std::string& file, std::string* error) { return plans.load(file, error); }
    void install(peers::ProductServer& server) {
        uploads.install(server);
        plans.install(server, uploads);
    }
};

class CarePlanDemoTest : public qvtest::DemoServerTest<CarePlanWorld> {
protected:
    CarePlanDemoTest() : DemoServerTest(peers::carePlanDemoDataFile()) {}
    // Sends one encrypted call under the care-plan root. The body is used for POST only. An answer
    // that does not decrypt is parsed as it came, so a plain JSON reply can be read too, where
    // rest() would parse an empty string.
    Value carePlan(const std::string& method, const std::string& tail, const Value& body = Value()) {
        std::string path = "/csm/zorvApi/" + cipher.encrypt(tail);
        auto res = method == "GET" ? client->Get(path.c_str(), {{"duvededkey", "4"}})
                                   : client->Post(path.c_str(), {{"duvededkey", "4"}},
                                                  cipher.encrypt(pf::toJSONString(body)), "application/json");
        return res ? pf::parseJSON(cipher.decrypt(res->body).value_or(res->body)) : Value();
    }
    // The content is built from the file name, so a later download shows which upload it came
    // from. A failed ASSERT here leaves only this helper; the calling test goes on.
    void upload(const std::string& businessId, const std::string& name) {
        httplib::MultipartFormDataItems items{{"upload", "bytes of " + name, name, "application/octet-stream"}};
        auto res = client->Post(("/vudadedUza/rest/attachment/upload?businessType=SJ&businessId=" + businessId).c_str(),
                                items);
        ASSERT_TRUE(res && res->status == 200);
    }
};

TEST_F(CarePlanDemoTest, AReplyJoinsTheFilesUploadedUnderItsUuid) {
    Value before = carePlan("GET", "reply/replyList/D001/10001")["data"]["replyList"];
    // Three are needed because before[2] is read below as the seed voice.
    ASSERT_GE(before.count(), 3u);
    upload("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", "a.png");
    upload("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", "b.mp3");
    Value sent = carePlan("POST", "reply/sendReply",
                          Value::dict({{"doctorId", "D001"},
                                       {"userId", "10001"},
                                       {"replyContent", "看一下"},
                                       {"replyType", "U"},
                                       {"uuid", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"}}));
    EXPECT_EQ(sent["success"], "true");
    Value after = carePlan("GET", "reply/replyList/D001/10001")["data"]["replyList"];
    // One reply with two files becomes two entries at the end of the list. With 3 replies before,
    // the picture is at index 3 and the voice at index 4.
    ASSERT_EQ(after.count(), before.count() + 2);
    Value text = after[before.count()], voice = after[before.count() + 1];
    EXPECT_EQ(text["reply_content"], "看一下");
    EXPECT_EQ(text["content_type"], "I");
    EXPECT_EQ(voice["content_type"], "A");
    // The listed address is absolute, while the client wants a path, so the server's base URL is
    // cut off its front.
    auto file = client->Get(voice["upload_attachment_url"].stringValue().substr(server.baseURL().size()).c_str());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->body, "bytes of b.mp3");
    // The seed voice is served too.
    Value seedVoice = before[2];
    auto seed = client->Get(seedVoice["upload_attachment_url"].stringValue().substr(server.baseURL().size()).c_str());
    ASSERT_TRUE(seed && seed->status == 200);
    EXPECT_EQ(seed->get_header_value("Content-Type"), "audio/mpeg");
}

TEST_F(CarePlanDemoTest, ASavedRuleIsAnsweredBack) {
    // The seeded period is a number, but a saved one comes back as the string that was sent, so
    // the check after saving compares with "10".
    EXPECT_EQ(carePlan("GET", "rule/getRule/F301")["data"]["period"], 7);
    Value saved = carePlan(
        "POST", "rule/saveRule/1",
        Value::dict(
            {{"id", "R401"}, {"ruleDate", "2026-12-07"}, {"period", "10"}, {"executions", "5"}, {"formId", "F301"}}));
    EXPECT_EQ(saved["success"], "true");
    Value rule = carePlan("GET", "rule/getRule/F301")["data"];
    EXPECT_EQ(rule["rule_date"], "2026-12-07");
    EXPECT_EQ(rule["period"], "10");
}

TEST_F(CarePlanDemoTest, EveryTaskHasAFormPage) {
    Value tasks = carePlan("GET", "plan/userPlans/10001")["data"];
    ASSERT_EQ(tasks.count(), 3u);
    // The addresses are written out here and not taken from the tasks, so a change of plan ids in
    // the data does not reach them.
    for (const char* page : {"/csm/form/plan.htm?form=week&dto.params.planId=P12",
                             "/csm/msg/msgCtrl.htm?BLHMI=photoForm&dto.params.planId=P13",
                             "/csm/form/plan.htm?form=medicine&dto.params.planId=P14"}) {
        auto res = client->Get(page);
        ASSERT_TRUE(res) << page;
        EXPECT_EQ(res->status, 200) << page;
        EXPECT_NE(res->body.find("<form method=\"post\">"), std::string::npos) << page;
    }
}

// A form sent to its own address is kept for its plan: the form opened
// again shows the answers; another plan's form stays empty.
TEST_F(CarePlanDemoTest, ASentFormIsKeptForItsPlan) {
    // The same address, query included, serves for both sending and reopening. The planId in it
    // tells P12's answers from P99's below.
    const std::string page = "/csm/form/plan.htm?form=week&dto.params.planId=P12&dto.params.client=qvk";
    // The body is form encoded: "+" is a space and %2F a slash, so q1 reads "135/85 mmHg"; q2 is
    // "是" and q3 is "<b>".
    auto sent =
        client->Post(page.c_str(), "q1=135%2F85+mmHg&q2=%E6%98%AF&q3=%3Cb%3E", "application/x-www-form-urlencoded");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    EXPECT_NE(sent->body.find("提交成功"), std::string::npos);
    auto again = client->Get(page.c_str());
    ASSERT_TRUE(again);
    // The answers return inside value attributes, so q3 must come back as &lt;b&gt;; unescaped it
    // would be read as markup.
    for (const char* shown : {"value=\"135/85 mmHg\"", "value=\"是\"", "value=\"&lt;b&gt;\""})
        EXPECT_NE(again->body.find(shown), std::string::npos) << shown;
    auto other = client->Get("/csm/form/plan.htm?form=week&dto.params.planId=P99");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->body.find("135/85"), std::string::npos);
    // A form name the server does not know is refused with 404 when sent.
    auto unknown = client->Post("/csm/form/plan.htm?form=nothing", "q1=x", "application/x-www-form-urlencoded");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

}  // namespace
