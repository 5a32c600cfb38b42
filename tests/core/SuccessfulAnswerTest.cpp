// The success test of the product server's answers in its two comparisons,
// and the reading of an answer that must succeed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SuccessfulAnswer.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/AlertPopup.h"
#include "tests/core/FrameTestSupport.h"

namespace {

class SuccessfulAnswerTest : public frametest::FrameTest {
protected:
    static std::vector<std::string> alertMessages() {
        std::vector<std::string> out;
        for (const auto& a : pf::AlertQueue::log()) out.push_back(a["message"].str());
        return out;
    }
};

// The two comparisons differ only in case; an answer that is not the
// server's word at all leaves the outcome of a change not known.
TEST_F(SuccessfulAnswerTest, TheTwoComparisonsDifferOnlyInCase) {
    struct Case {
        const char* text;
        bool exactly, inAnyCase, notKnown = false;
    };
    for (const Case& c :
         {Case{R"({"success":"true","data":1})", true, true}, Case{R"({"success":"TRUE"})", false, true},
          Case{R"({"success":"True"})", false, true}, Case{R"({"success":"false"})", false, false},
          Case{R"({"success":true})", false, false}, Case{R"({"success":1})", false, false},
          Case{R"({"success":" true"})", false, false}, Case{R"({"msg":"x"})", false, false, true},
          Case{"fail", false, false, true}, Case{"<html>", false, false, true}, Case{"", false, false, true},
          Case{R"(["success"])", false, false, true}}) {
        pf::Value answer = pf::parseJSON(c.text);
        EXPECT_EQ(qv::successIsTrue(answer), c.exactly) << c.text;
        EXPECT_EQ(qv::successIsTrueInAnyCase(answer), c.inAnyCase) << c.text;
        EXPECT_EQ(qv::outcomeNotKnown(answer), c.notKnown) << c.text;
    }
}

TEST_F(SuccessfulAnswerTest, AFailedAnswerShowsItsMessageAndGivesNothing) {
    auto read = qv::successfulAnswer(R"({"success":"TRUE","data":{"id":3}})");
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["data"]["id"], pf::Value(3));
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_FALSE(qv::successfulAnswer(R"({"success":"false","msg":"余额不足"})"));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"余额不足"});
    pf::AlertQueue::clearLog();
    EXPECT_FALSE(qv::successfulAnswer("fail"));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
}

}  // namespace
