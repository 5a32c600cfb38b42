// The health assessment against the product server's stand-in: the list,
// one screen per question with the running score and ids, the score with
// the server's advice, and the ways back.
#include <gtest/gtest.h>

#include "knowledge/QVKAccessDetailViewController.h"
#include "knowledge/QVKhealthAssessViewController.h"
#include "knowledge/QVKhealthScoreViewController.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "tests/knowledge/KnowledgeTest.h"

using peers::Answer;
using pf::Value;
using qv::QVKAccessDetailViewController;
using qv::QVKhealthAssessViewController;
using qv::QVKhealthScoreViewController;

namespace {

// Drives the assessment through its screens by tapping buttons and checks what ends up on screen,
// in the user defaults and in the requests sent. The builders make server answers of options
// nested in questions; the fixture routes them before a test opens the list. From there openList,
// start and answer must run in that order, since each works on the screen the previous one left on
// top. The running score and the chosen ids are kept in the user defaults between questions, and
// the last answer leads to the score screen, which posts them with the user's data.
Value option(const char* id, const char* title, Value points) {
    return Value::dict({{"id", id}, {"detailName", title}, {"detailScore", points}});
}
Value question(const char* seq, const char* text, Value options) {
    return Value::dict({{"seq", seq}, {"itemName", text}, {"lstItemDetail", options}});
}
// The second options are worth 2, "3" and 5, with one score given as a string, so a sum is right
// only if text scores are added as numbers. Picking options 1, 0, 1 gives 2 + 0 + 5 = 7 and the
// ids 11,21,33.
Value threeQuestions() {
    return Value::array(
        {question("1", "年龄", Value::array({option("10", "年轻", Value(0)), option("11", "中年", Value(2))})),
         question("2", "口味", Value::array({option("21", "清淡", Value(0)), option("22", "偏咸", Value("3"))})),
         question("3", "家族", Value::array({option("32", "没有", Value(0)), option("33", "有", Value(5))}))});
}

class AssessmentTest : public qvtest::KnowledgeTest {
protected:
    void SetUp() override {
        KnowledgeTest::SetUp();
        auto& d = pf::NSUserDefaults::standardUserDefaults();
        // These five values come back in the body of the riskperson request, qwz_unifiedUserId
        // under the key unifiedUserId, so the body text expected in the first test changes with
        // them.
        for (auto [key, value] : {std::pair{"birthDate", "1991-01-01"},
                                  {"genderCode", "1"},
                                  {"user_name", "王小明"},
                                  {"telephone", "13800000000"},
                                  {"qwz_unifiedUserId", "U10001"}})
            d.setObject(Value(value), key);
        Value conditions = Value::array();
        // The ids run one ahead of the table's sections: section 0 holds condition "1", so
        // start(2) is expected to store disease id "3".
        for (const char* id : {"1", "2", "3"})
            conditions.addObject(Value::dict({{"id", id}, {"name", std::string("评估") + id}, {"nums", "12"}}));
        server.route("GET", qvtest::kRest + "evalute/disease/{page}/{size}", peers::RouteEffect::Reads,
                     qvtest::ok(Value::dict({{"pageData", conditions}})));
        serveQuestions(threeQuestions());
        server.route("POST", qvtest::kRest + "evalute/riskperson", peers::RouteEffect::Changes,
                     qvtest::ok(Value::dict({{"riskLevelSuggestion", "中风险"}})));
    }
    // Kept apart from SetUp so that a test can put its own questions in place; it has to do so
    // before start, which opens the first question.
    void serveQuestions(const Value& questions) {
        server.route("GET", qvtest::kRest + "evalute/riskitem/{id}", peers::RouteEffect::Reads, qvtest::ok(questions));
    }
    std::shared_ptr<QVKhealthAssessViewController> openList() {
        list = std::make_shared<QVKhealthAssessViewController>();
        push(list);
        // The conditions arrive with an answer from the server, one section for each, so tapping a
        // row before all three are there would find no button.
        until([&] { return table()->numberOfSections() == 3; }, "the conditions");
        return list;
    }
    // Looks in row 0 of the given section of the table now shown. On the list a section is a
    // condition and on a question screen it is an option, so the tag must match the screen on top.
    static std::shared_ptr<pf::UIButton> buttonOf(int section, long tag) {
        return std::dynamic_pointer_cast<pf::UIButton>(
            table()->cellForRowAtIndexPath({section, 0})->contentView()->viewWithTag(tag));
    }
    // Starts the assessment of the list's row and waits for its first question.
    std::shared_ptr<QVKAccessDetailViewController> start(int section) {
        pf::UIEvents::tap(buttonOf(section, QVKhealthAssessViewController::kStartButtonTag));
        finishAnimations();
        return current();
    }
    // Answers null when the top screen is not a question, as after the last answer; otherwise it
    // waits for the options, so the caller can tap at once.
    std::shared_ptr<QVKAccessDetailViewController> current() {
        auto q = std::dynamic_pointer_cast<QVKAccessDetailViewController>(top());
        if (q) until([&] { return table()->numberOfSections() > 0; }, "the question's options");
        return q;
    }
    // Answers the shown question with its option.
    void answer(int option) {
        auto q = current();
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's
        // later checks still run.
        ASSERT_TRUE(q);
        pf::UIEvents::tap(buttonOf(option, QVKAccessDetailViewController::kOptionButtonTag));
        finishAnimations();
    }
    static std::string stored(const char* key) {
        return pf::format("%@", pf::NSUserDefaults::standardUserDefaults().objectForKey(key));
    }
    std::shared_ptr<QVKhealthAssessViewController> list;
};

// Walks the whole way with options 1, 0, 1 and follows the disease id, score and ids into the
// posted body.
TEST_F(AssessmentTest, ThreeAnswersGiveTheScoreAndTheServersAdviceForTheUser) {
    openList();
    EXPECT_EQ(targetsTo(qvtest::kRest + "evalute/"),
              (std::vector<std::string>{"/vudadedUza/rest/evalute/disease/1/1000"}));
    EXPECT_TRUE(seen("12参加"));
    // A leftover id from an earlier assessment is planted first, so that finding "3" after start
    // proves the tapped row overwrote it.
    pf::NSUserDefaults::standardUserDefaults().setObject(Value("9"), "diseaseId");
    auto first = start(2);
    ASSERT_TRUE(first);
    EXPECT_EQ(stored("diseaseId"), "3");
    EXPECT_TRUE(seen("1、年龄"));
    answer(1);
    ASSERT_TRUE(current());
    EXPECT_TRUE(seen("2、口味"));
    answer(0);
    answer(1);
    auto score = std::dynamic_pointer_cast<QVKhealthScoreViewController>(top());
    ASSERT_TRUE(score);
    EXPECT_TRUE(seen("7分"));
    // The score is there as soon as the screen opens, while the advice has to wait for the answer
    // to the post.
    until([&] { return seen("中风险"); }, "the advice");
    auto sent = requestsTo(qvtest::kRest + "evalute/riskperson");
    ASSERT_EQ(sent.size(), 1u);
    // The body is compared as text, so the order of the keys and even the uneven spaces after the
    // commas are part of what is expected.
    EXPECT_EQ(sent[0].decryptedBody.value_or(""),
              "{ \"birthDate\":\"1991-01-01\", \"diseaseId\":\"3\", \"genderCode\":\"1\", "
              "\"itemDetailIds\":\"11,21,33\",\"name\":\"王小明\",\"telephone\":\"13800000000\","
              "\"unifiedUserId\":\"U10001\"}");
    EXPECT_EQ(targetsTo(qvtest::kRest + "evalute/riskitem").front(), "/vudadedUza/rest/evalute/riskitem/3");

    // "更多评估" goes back to the list, not the root.
    pf::UIEvents::tap(pf::Inspector::buttonWithTitle("更多评估"));
    finishAnimations();
    EXPECT_EQ(top(), list);
}

// Three question screens lie above the list after two answers, so one pop returns to the second
// question with its old answer, id 21, already recorded.
TEST_F(AssessmentTest, AnsweringAgainAfterGoingBackReplacesTheAnswer) {
    openList();
    start(0);
    answer(1);  // 2 points, id 11
    answer(0);  // 0 points, id 21
    nav_->popViewControllerAnimated(false);
    finishAnimations();
    answer(1);  // the second question again: 3 points ("3"), id 22
    EXPECT_EQ(pf::NSUserDefaults::standardUserDefaults().integerForKey("score"), 5);
    // The replaced option was worth 0, so the score is 2 + 3 = 5 with or without it; the id list
    // is what shows that 21 gave way to 22.
    EXPECT_EQ(stored("id"), "11,22");
    answer(0);
    auto score = std::dynamic_pointer_cast<QVKhealthScoreViewController>(top());
    ASSERT_TRUE(score);
    EXPECT_TRUE(seen("5分"));

    // A new assessment starts afresh with its first answer, once the last
    // one's record, which holds the screen, has been answered.
    until([] { return !pf::ProgressHUD::isVisible(); }, "the assessment's record");
    nav_->popToViewController(list, false);
    finishAnimations();
    start(1);
    answer(0);
    // The finished assessment left 5 points and three ids behind; 0 and "10" alone show that the
    // first answer discards them rather than adding to them.
    EXPECT_EQ(pf::NSUserDefaults::standardUserDefaults().integerForKey("score"), 0);
    EXPECT_EQ(stored("id"), "10");
}

// With one question the first answer is also the last, so the screen must go to the score without
// a next question, and the id list holds a single id with no comma.
TEST_F(AssessmentTest, ASingleQuestionLeadsStraightToTheScore) {
    serveQuestions(Value::array({question("1", "唯一", Value::array({option("7", "是", Value("3"))}))}));
    openList();
    start(0);
    answer(0);
    auto score = std::dynamic_pointer_cast<QVKhealthScoreViewController>(top());
    ASSERT_TRUE(score);
    EXPECT_TRUE(seen("3分"));
    EXPECT_NE(score->requestBody().find("\"itemDetailIds\":\"7\""), std::string::npos);
}

// Opens the score screen directly, so the test itself supplies the score, the ids and the disease
// id that the list and the questions would otherwise have left.
TEST_F(AssessmentTest, TheBodysValuesAreEscapedAndAFailedAnswerLeavesTheAdviceEmpty) {
    pf::NSUserDefaults::standardUserDefaults().setObject(Value("王\"小明\\"), "user_name");
    pf::NSUserDefaults::standardUserDefaults().setObject(Value("1"), "diseaseId");
    server.route("POST", qvtest::kRest + "evalute/riskperson", peers::RouteEffect::Changes, Answer::text("fail"));
    auto score = std::make_shared<QVKhealthScoreViewController>();
    score->setScore(7);
    score->setDetailIds("11,21,33");
    push(score);
    EXPECT_TRUE(seen("7分")) << "before any answer";
    // The checks below prove something missing, so they must wait until the failed answer has been
    // handled; earlier they would pass for any answer.
    settleRequests(1);
    EXPECT_FALSE(seen("中风险")) << "no advice without an answer";
    // Parsing the body and getting the name back with its quote and backslash shows both were
    // escaped; unescaped, the quote would have ended the string early.
    Value body = pf::parseJSON(requestsTo(qvtest::kRest + "evalute/riskperson")[0].decryptedBody.value_or(""));
    EXPECT_EQ(body["name"], "王\"小明\\");
    EXPECT_EQ(body["itemDetailIds"], "11,21,33");
}

}  // namespace
