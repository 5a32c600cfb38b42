// The rule cycle: read-only for the patient, the date mask as key
// sequences, and the save.
#include <gtest/gtest.h>

#include "careplan/QVKCycleViewController.h"
#include "tests/careplan/CarePlanTest.h"

using pf::Value;
using qv::QVKCycleViewController;
using namespace qvtest;

namespace {

const std::string kRule = kCarePlan + "rule/getRule/F1";
const std::string kSave = kCarePlan + "rule/saveRule/1";

class CycleTest : public CarePlanTest {
protected:
    std::shared_ptr<QVKCycleViewController> openCycle(const char* from, Value rule = Value::dict({{"id", "R9"}})) {
        server.route("GET", kRule, carePlanOk(rule));
        auto s = open<QVKCycleViewController>(
            "QVKCycleViewController", {{"formId", Value("F1")}, {"from", Value(from)}, {"healingId", Value("H1")}});
        settleRequests(1);
        return s;
    }
};

TEST_F(CycleTest, ForThePatientTheRuleIsOnlyShown) {
    auto screen = openCycle(
        "patient",
        Value::dict({{"id", "R9"}, {"rule_date", "2026-12-01"}, {"period", 7}, {"executions", Value::null()}}));
    EXPECT_EQ(screen->title(), "周期");
    EXPECT_FALSE(screen->saveButton());
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(screen->dateTextField()->text(), "2026-12-01");
    EXPECT_EQ(screen->dayTextField()->text(), "7");
    EXPECT_EQ(screen->countTextField()->text(), "");
    for (auto& f : {screen->dateTextField(), screen->dayTextField(), screen->countTextField()}) {
        EXPECT_FALSE(f->isEnabled());
        EXPECT_FALSE(pf::UIEvents::type(f, "1"));
    }
}

TEST_F(CycleTest, TheDateMask) {
    // Each step: what is typed ("<" deletes) and the field's text after it,
    // with the typed length.
    struct Step {
        const char* keys;
        const char* text;
        std::size_t typed;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{"3", "", 0},
         {"2", "2YYY-MM-DD", 1},
         {"0", "20YY-MM-DD", 2},
         {"1", "201Y-MM-DD", 3},
         {"5", "2015-MM-DD", 5},
         {"7", "2015-07-DD", 8},
         {"5", "2015-07-05", 10},
         {"9", "2015-07-05", 10}},
        {{"2015", "2015-MM-DD", 5},
         {"1", "2015-1M-DD", 6},
         {"3", "2015-1M-DD", 6},
         {"2", "2015-12-DD", 8},
         {"3", "2015-12-3D", 9},
         {"1", "2015-12-31", 10}},
        {{"2015", "2015-MM-DD", 5}, {"0", "2015-0M-DD", 6}, {"5", "2015-05-DD", 8}},
        {{"2015", "2015-MM-DD", 5},
         {"<", "201Y-MM-DD", 3},
         {"<", "20YY-MM-DD", 2},
         {"<", "2YYY-MM-DD", 1},
         {"<", "", 0}},
        {{"1", "1YYY-MM-DD", 1}, {"a", "1YYY-MM-DD", 1}},
    };
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        SCOPED_TRACE(i);
        auto screen = openCycle("doctor");
        auto field = screen->dateTextField();
        for (const auto& step : sequences[i]) {
            SCOPED_TRACE(step.keys);
            if (std::string(step.keys) == "<") pf::UIEvents::deleteBackward(field);
            else pf::UIEvents::type(field, step.keys);
            EXPECT_EQ(field->text(), step.text);
            EXPECT_EQ(screen->dateMask().typedLength(*field), step.typed);
        }
        startAfresh();
    }
}

TEST_F(CycleTest, SavingTheRule) {
    auto screen = openCycle("doctor");
    ASSERT_TRUE(screen->saveButton());
    ASSERT_TRUE(pf::UIEvents::tap(screen->saveButton()));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"请完善参考日期后执行次数"});
    EXPECT_TRUE(requestsTo(kSave).empty());
    pf::UIEvents::chooseAlertButton("确定");

    server.route("POST", kSave, carePlanOk(Value()));
    pf::UIEvents::type(screen->dateTextField(), "201507");
    pf::UIEvents::type(screen->dayTextField(), "7");
    pf::UIEvents::type(screen->countTextField(), "4");
    ASSERT_TRUE(pf::UIEvents::tap(screen->saveButton()));
    until([&] { return requestsTo(kSave).size() == 1; }, "the save");
    settleNetwork();
    EXPECT_EQ(bodiesTo(kSave).front(), Value::dict({{"id", "R9"},
                                                    {"ruleDateType", "1"},
                                                    {"ruleType", "2"},
                                                    {"ruleDate", "2015-07-DD"},
                                                    {"period", "7"},
                                                    {"executions", "4"},
                                                    {"formId", "F1"},
                                                    {"disabled", "1"},
                                                    {"healingId", "H1"}}));
    finishAnimations();
    EXPECT_EQ(alertMessages().back(), "保存成功");
    EXPECT_NE(top(), screen);
}

}  // namespace
