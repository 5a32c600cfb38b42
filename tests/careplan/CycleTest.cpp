// The rule cycle: read-only for the patient, the date mask as key
// sequences, and the save.
#include <gtest/gtest.h>

#include "careplan/QVKCycleViewController.h"
#include "tests/careplan/CarePlanTest.h"

using pf::Value;
using qv::QVKCycleViewController;
using namespace qvtest;

namespace {

// The F1 at the end is the formId that openCycle hands to the screen, so the two must change
// together or the screen's request misses the route.
const std::string kRule = kCarePlan + "rule/getRule/F1";
const std::string kSave = kCarePlan + "rule/saveRule/1";

class CycleTest : public CarePlanTest {
protected:
    // Opens the screen on a prepared rule. The route has to stand before the screen opens, because
    // the screen asks for its rule on opening. The default rule carries nothing but an id, which
    // leaves the three input fields empty for the tests that type into them.
    std::shared_ptr<QVKCycleViewController> openCycle(const char* from, Value rule = Value::dict({{"id", "R9"}})) {
        server.route("GET", kRule, peers::RouteEffect::Reads, carePlanOk(rule));
        auto s = open<QVKCycleViewController>(
            "QVKCycleViewController", {{"formId", Value("F1")}, {"from", Value(from)}, {"healingId", Value("H1")}});
        settleRequests(1);
        return s;
    }
    static std::shared_ptr<pf::UITextField> field(const char* caption) { return pf::textFieldBeside(caption); }
};

TEST_F(CycleTest, ForThePatientTheRuleIsOnlyShown) {
    // The rule mixes value types on purpose: a string date, a numeric period that must show as
    // "7", and a null that must show as empty text.
    auto screen = openCycle(
        "patient",
        Value::dict({{"id", "R9"}, {"rule_date", "2026-12-01"}, {"period", 7}, {"executions", Value::null()}}));
    EXPECT_EQ(screen->title(), "周期");
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("保存"));
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(field("参考日期")->text(), "2026-12-01");
    EXPECT_EQ(field("间隔天数")->text(), "7");
    EXPECT_EQ(field("执行次数")->text(), "");
    for (auto& f : {field("参考日期"), field("间隔天数"), field("执行次数")}) {
        EXPECT_FALSE(f->isEnabled());
        EXPECT_FALSE(pf::UIEvents::type(f, "1"));
    }
}

TEST_F(CycleTest, TheDateMask) {
    // Each step: what is typed ("<" deletes) and the field's text after it.
    struct Step {
        const char* keys;
        const char* text;
    };
    // A digit that can only be a whole month or day is padded at once: 7 after 2015 gives 07. A
    // digit that could start a two-digit number waits, so 1 gives "1M"; then 3 is refused, as
    // there is no month 13, and 2 completes 12. Deleting takes back one digit at a time, and
    // removing the last one clears the mask too.
    const std::vector<std::vector<Step>> sequences = {
        {{"3", ""},
         {"2", "2YYY-MM-DD"},
         {"0", "20YY-MM-DD"},
         {"1", "201Y-MM-DD"},
         {"5", "2015-MM-DD"},
         {"7", "2015-07-DD"},
         {"5", "2015-07-05"},
         {"9", "2015-07-05"}},
        {{"2015", "2015-MM-DD"},
         {"1", "2015-1M-DD"},
         {"3", "2015-1M-DD"},
         {"2", "2015-12-DD"},
         {"3", "2015-12-3D"},
         {"1", "2015-12-31"}},
        {{"2015", "2015-MM-DD"}, {"0", "2015-0M-DD"}, {"5", "2015-05-DD"}},
        {{"2015", "2015-MM-DD"}, {"<", "201Y-MM-DD"}, {"<", "20YY-MM-DD"}, {"<", "2YYY-MM-DD"}, {"<", ""}},
        {{"1", "1YYY-MM-DD"}, {"a", "1YYY-MM-DD"}},
    };
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        SCOPED_TRACE(i);
        openCycle("doctor");
        auto date = field("参考日期");
        for (const auto& step : sequences[i]) {
            SCOPED_TRACE(step.keys);
            // The key is wrapped in a std::string because comparing two char pointers would
            // compare addresses, not text.
            if (std::string(step.keys) == "<") pf::UIEvents::deleteBackward(date);
            else pf::UIEvents::type(date, step.keys);
            EXPECT_EQ(date->text(), step.text);
        }
        // Every sequence expects an empty field at its start, so the screen is dropped before the
        // next one opens.
        startAfresh();
    }
}

TEST_F(CycleTest, SavingTheRule) {
    auto screen = openCycle("doctor");
    auto save = pf::Inspector::buttonWithTitle("保存");
    ASSERT_TRUE(save);
    ASSERT_TRUE(pf::UIEvents::tap(save));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"请完善参考日期后执行次数"});
    EXPECT_TRUE(requestsTo(kSave).empty());
    pf::UIEvents::chooseAlertButton("确定");

    server.route("POST", kSave, peers::RouteEffect::Changes, carePlanOk(Value()));
    // Six digits fill year and month only. The mask's "DD" stays in the text, and the body below
    // expects it in ruleDate unchanged.
    pf::UIEvents::type(field("参考日期"), "201507");
    pf::UIEvents::type(field("间隔天数"), "7");
    pf::UIEvents::type(field("执行次数"), "4");
    ASSERT_TRUE(pf::UIEvents::tap(save));
    until([&] { return requestsTo(kSave).size() == 1; }, "the save");
    settleNetwork();
    // The id comes from the loaded rule, formId and healingId from the opening properties. Period
    // and executions travel as the typed strings, not as numbers.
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
