// The symptom list and the possible diseases against the product server's
// stand-in: what they ask, what they show of the answers, where they lead.
#include <gtest/gtest.h>

#include "knowledge/QVKDiagDieaseCtrl.h"
#include "knowledge/QVKDiagTabelView.h"
#include "knowledge/QVKDieaseDetailCtrl.h"
#include "peers/KnowledgeDemo.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/UIEvents.h"
#include "tests/knowledge/KnowledgeTest.h"

using peers::Answer;
using pf::Value;
using qv::QVKDiagDieaseCtrl;
using qv::QVKDiagTabelView;

namespace {

// Walks from body parts to symptoms to possible diseases and on to a disease's detail, checking at
// each step the request sent and the rows shown. Most tests use a few fixed answers: openList()
// hands the list three parts, the list asks for the first part's symptoms by itself, and tapped
// rows lead onward. The last test instead installs the demo's data and compares every screen with
// the file that data comes from. Answers arrive after the tap, so a wait for rows or for a number
// of requests stands before the checks.
Value part(const char* bid, const char* name) {
    return Value::dict({{"bid", bid}, {"name", name}, {"term", Value::array()}});
}
// The id is what the next screen asks with: tapping symptom 161 leads to a request for
// science/symptom/161.
Value symptom(const char* id, const char* name) { return Value::dict({{"id", id}, {"name", name}}); }

class SymptomScreensTest : public qvtest::KnowledgeTest {
protected:
    // Parts other than 10 share the same two symptoms, so tests that need to tell the parts'
    // answers apart set their own route.
    void SetUp() override {
        KnowledgeTest::SetUp();
        server.route("GET", qvtest::kRest + "science/findSymptomTerm/{bid}", peers::RouteEffect::Reads,
                     [](const peers::RecordedRequest& r) {
                         // An object where a list is expected, sent as a successful answer: the
                         // case of a part without symptoms.
                         if (r.param("bid") == "10") return Answer::json(Value::dict({{"error", "none"}}));
                         return Answer::json(Value::array({symptom("161", "胸痛"), symptom("162", "胸闷")}));
                     });
    }
    // The parts are set before the push because the list asks for the first one's symptoms as it
    // opens. Rows and ids differ on purpose: row 0 is part 6, row 1 is part 2 and row 2 is part
    // 10.
    std::shared_ptr<QVKDiagTabelView> openList() {
        list = std::make_shared<QVKDiagTabelView>();
        list->setMutableArr(Value::array({part("6", "胸部"), part("2", "颈部"), part("10", "肩部")}));
        push(list);
        return list;
    }
    // Works for rows in sight; others have to be scrolled to first, as there is no cell to read
    // otherwise.
    std::string cellText(const std::shared_ptr<pf::UITableView>& table, int row) {
        return table->cellForRowAtIndexPath({0, row})->textLabel()->text();
    }
    // The body parts on the left, the chosen part's symptoms on the right.
    static std::shared_ptr<pf::UITableView> parts() { return sideList(true); }
    static std::shared_ptr<pf::UITableView> symptoms() { return sideList(false); }
    // The last test fills this itself instead of calling openList(), since it needs another sex
    // and other parts.
    std::shared_ptr<QVKDiagTabelView> list;
};

TEST_F(SymptomScreensTest, TheFirstPartIsChosenAndItsSymptomsAskedAtOnce) {
    openList();
    until([&] { return symptoms()->numberOfRowsInSection(0) == 2; }, "the symptoms");
    // No sex was set, so the request shows the list's default of 1. One entry also shows that the
    // other parts are not asked for ahead of time.
    EXPECT_EQ(targetsTo(qvtest::kRest + "science/"),
              (std::vector<std::string>{"/vudadedUza/rest/science/findSymptomTerm/6?sexType=1"}));
    ASSERT_EQ(parts()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(cellText(parts(), 0), "胸部");
    EXPECT_EQ(parts()->cellForRowAtIndexPath({0, 0})->backgroundColor(), pf::UIColor::whiteColor());
    // White marks the chosen part, so the others need only differ from it.
    EXPECT_NE(parts()->cellForRowAtIndexPath({0, 1})->backgroundColor(), pf::UIColor::whiteColor());
    EXPECT_EQ(cellText(symptoms(), 1), "胸闷");
    EXPECT_EQ(symptoms()->rectForRowAtIndexPath({0, 0}).size.height, 44.5);

    // Another part: asked for, and highlighted once its answer redraws.
    pf::UIEvents::selectRow(parts(), {0, 1});
    // The total so far, not the number of new requests: one from opening and one from this tap.
    settleRequests(2);
    EXPECT_EQ(targetsTo(qvtest::kRest + "science/").back(), "/vudadedUza/rest/science/findSymptomTerm/2?sexType=1");
    EXPECT_EQ(parts()->cellForRowAtIndexPath({0, 1})->backgroundColor(), pf::UIColor::whiteColor());
    // The highlight has to leave the old row as well as reach the new one.
    EXPECT_NE(parts()->cellForRowAtIndexPath({0, 0})->backgroundColor(), pf::UIColor::whiteColor());

    // A part whose answer is an object: no symptoms at the next redraw.
    pf::UIEvents::selectRow(parts(), {0, 2});
    settleRequests(3);
    EXPECT_EQ(targetsTo(qvtest::kRest + "science/").back(), "/vudadedUza/rest/science/findSymptomTerm/10?sexType=1");
    // The redraw is forced here because the test relies only on the data having been emptied, not
    // on the table redrawing itself after such an answer.
    symptoms()->reloadData();
    EXPECT_EQ(symptoms()->numberOfRowsInSection(0), 0);
}

TEST_F(SymptomScreensTest, ALateAnswerForAnEarlierPartDoesNotReplaceTheChosenPartsSymptoms) {
    // Both parts now answer with one symptom under the same id, so its name alone tells whose
    // answer is shown.
    server.route("GET", qvtest::kRest + "science/findSymptomTerm/{bid}", peers::RouteEffect::Reads,
                 [](const peers::RecordedRequest& r) {
                     return Answer::json(Value::array({symptom("1", r.param("bid") == "6" ? "胸痛" : "颈痛")}));
                 });
    // The fault names part 6 rather than the pattern, so part 2's request would pass in any case.
    server.fail("GET", qvtest::kRest + "science/findSymptomTerm/6", peers::Fault::stall());
    openList();
    // Without this wait the fault could be cleared before the request meets it, and no answer
    // would be late.
    until([&] { return requestsTo(qvtest::kRest + "science/").size() == 1; }, "the first part's request");
    server.clearFaults();
    pf::UIEvents::selectRow(parts(), {0, 1});
    // The first part's answer is still held, so a single row can only be the neck's.
    until([&] { return symptoms()->numberOfRowsInSection(0) == 1; }, "the neck's symptoms");
    server.releaseStalls();
    settleRequests(2);
    // A late answer that changed the stored symptoms without redrawing would go unnoticed; the
    // reload brings it to light.
    symptoms()->reloadData();
    EXPECT_EQ(cellText(symptoms(), 0), "颈痛");
}

TEST_F(SymptomScreensTest, ASymptomListsItsPossibleDiseasesAndADiseaseOpensItsDetail) {
    // Long enough to wrap over several lines, which gives the second row a different height from
    // the first.
    const std::string longText(200, 'x');
    server.route("GET", qvtest::kRest + "science/symptom/{sid}", peers::RouteEffect::Reads,
                 Answer::json(Value::dict(
                     {{"possible_diseases",
                       Value::array({Value::dict({{"id", "2001"}, {"name", "冠心病"}, {"desc", "短"}}),
                                     Value::dict({{"id", "2003"}, {"name", "肋间神经痛"}, {"desc", longText}})})}})));
    // A detail with something to show (one with nothing closes itself).
    server.route("GET", qvtest::kRest + "science/diseasedetail/{id}", peers::RouteEffect::Reads,
                 Answer::json(Value::dict({{"name", "肋间神经痛"}})));
    server.route("GET", qvtest::kRest + "doctorSearch/searchDocList", peers::RouteEffect::Reads,
                 qvtest::ok(Value::array()));
    openList();
    until([&] { return symptoms()->numberOfRowsInSection(0) == 2; }, "the symptoms");
    pf::UIEvents::selectRow(symptoms(), {0, 0});
    finishAnimations();
    auto diseases = std::dynamic_pointer_cast<QVKDiagDieaseCtrl>(top());
    ASSERT_TRUE(diseases);
    // Every disease is a section of its own with a single row, so sections are counted here and in
    // the tests below, and a disease is addressed as {section, 0}.
    until([&] { return table()->numberOfSections() == 2; }, "the diseases");
    EXPECT_EQ(targetsTo(qvtest::kRest + "science/symptom"),
              (std::vector<std::string>{"/vudadedUza/rest/science/symptom/161"}));
    EXPECT_TRUE(seen("冠心病"));
    EXPECT_TRUE(seen("短"));
    // Each row is its description's height plus 35.
    auto descriptionHeight = [&](int section) {
        auto cell = table()->cellForRowAtIndexPath({section, 0});
        return cell->contentView()->viewWithTag(100)->viewWithTag(102)->frame().size.height;
    };
    for (int section : {0, 1})
        EXPECT_DOUBLE_EQ(table()->rectForRowAtIndexPath({section, 0}).size.height, descriptionHeight(section) + 35);
    // Guards the check above, which would also hold if the long text were cut to one line.
    EXPECT_GT(descriptionHeight(1), descriptionHeight(0));

    // Its detail, which stays once its answers are in, whenever they come.
    pf::UIEvents::selectRow(table(), {1, 0});
    // Counts requests to this path alone, so whatever else the opened screen asks for does not
    // disturb the wait.
    awaitRequests(qvtest::kRest + "science/diseasedetail", 1);
    ASSERT_TRUE(std::dynamic_pointer_cast<qv::QVKDieaseDetailCtrl>(top()));
    // The second section's disease has id 2003, so the tap used the section and not the row, which
    // is 0 for both.
    EXPECT_EQ(targetsTo(qvtest::kRest + "science/diseasedetail"),
              (std::vector<std::string>{"/vudadedUza/rest/science/diseasedetail/2003"}));
}

TEST_F(SymptomScreensTest, AnAnswerWithoutTheListEmptiesItAndAFailureKeepsIt) {
    // Each case starts with one disease shown and then loads again. A readable answer without the
    // list leaves 0, whether it is an object lacking the key or an array; an answer that cannot be
    // parsed, or a status of 500, leaves the 1. With failure set, the answer is not used.
    struct Case {
        const char* what;
        Answer answer;
        bool failure;
        std::int64_t rows;
    } cases[] = {
        {"no possible_diseases", Answer::json(Value::dict({{"id", "161"}})), false, 0},
        {"a list at the top", Answer::json(Value::array({Value::dict()})), false, 0},
        {"not JSON", Answer::text("<html>"), false, 1},
        {"no answer", Answer{}, true, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh screen and no leftover fault, so its first load succeeds whatever
        // the case before it did.
        startAfresh();
        server.clearFaults();
        // The first load always gets this one disease, so that an emptied list and a kept one can
        // be told apart.
        server.route("GET", qvtest::kRest + "science/symptom/{sid}", peers::RouteEffect::Reads,
                     Answer::json(Value::dict({{"possible_diseases", Value::array({Value::dict({{"id", "1"}})})}})));
        auto diseases = std::make_shared<QVKDiagDieaseCtrl>();
        // The id goes into the request path, so it is set before the push starts the first load.
        diseases->setDiagId("161");
        push(diseases);
        until([&] { return table()->numberOfSections() == 1; }, "one disease");
        // The switch comes after the first load is shown; earlier it would spoil the starting
        // state.
        if (c.failure) server.fail("GET", qvtest::kRest + "science/symptom/{sid}", peers::Fault::withStatus(500));
        else server.route("GET", qvtest::kRest + "science/symptom/{sid}", peers::RouteEffect::Reads, c.answer);
        // The expected total is taken relative to the requests already recorded, so it holds in
        // every round of the loop.
        const std::size_t before = server.requests().size();
        // Asks again on the same open screen, as its own first load did.
        diseases->getIndictionData();
        settleRequests(before + 1);
        EXPECT_EQ(table()->numberOfSections(), c.rows);
    }
}

// Every symptom the demo offers for either sex, part by part, is listed as
// the demo answers it, and opens the screen of its possible diseases, which
// names every one of them in the demo's order.
TEST_F(SymptomScreensTest, EveryDemoSymptomOpensEachOfItsPossibleDiseases) {
    peers::KnowledgeDemo demo;
    std::string error;
    ASSERT_TRUE(demo.load(peers::knowledgeDemoDataFile(), &error)) << error;
    // From here on the demo's answers replace the few fixed ones of SetUp.
    demo.install(server);
    // The expected names are read straight from the data file, so the demo's own selection by sex
    // is checked too and not merely repeated.
    const auto text = pf::readFile(peers::knowledgeDemoDataFile());
    ASSERT_TRUE(text);
    const Value science = pf::parseJSON(*text);
    // A part's symptoms for the sex: its own and those of either sex.
    const auto termsOf = [&](int bid, int sex) {
        Value out = Value::array();
        for (const auto& t : science["symptoms"][std::to_string(bid)].arrayValue())
            if (t["sex"].stringValue() == "3" || t["sex"].stringValue() == std::to_string(sex)) out.addObject(t);
        return out;
    };
    const auto names = [](const Value& list) {
        std::vector<std::string> out;
        for (const auto& v : list.arrayValue()) out.push_back(v["name"].stringValue());
        return out;
    };
    // Part ids run from 0 to 22 and are used as row numbers too, which is why the records below
    // are added in that order.
    constexpr int kParts = 23;
    std::size_t symptomsWalked = 0;
    for (int sex : {1, 2}) {
        SCOPED_TRACE(sex == 1 ? "the woman" : "the man");
        startAfresh();
        Value records = Value::array();
        // The names are all alike because only the id matters to the requests.
        for (int bid = 0; bid < kParts; ++bid) records.addObject(part(std::to_string(bid).c_str(), "部位"));
        list = std::make_shared<QVKDiagTabelView>();
        // Set before the push, since the first part's request already carries the sex.
        list->setSexType(sex);
        const std::string asked = qvtest::kRest + "science/findSymptomTerm/";
        // Requests of the first sex may still be on record in the second round, so counting starts
        // from what is there.
        const std::size_t before = requestsTo(asked).size();
        list->setMutableArr(records);
        push(list);
        for (int bid = 0; bid < kParts; ++bid) {
            SCOPED_TRACE("part " + std::to_string(bid));
            const Value terms = termsOf(bid, sex);
            const auto expected = names(terms);
            // Part 0 is chosen by the opening itself. Tapping it as well would fall outside the
            // count of one request for each part.
            if (bid > 0) {
                ASSERT_TRUE(pf::UIEvents::selectRow(parts(), {0, bid}));
            }
            // Part 0 waits for one request beyond the start, part 4 for five. The sum works only
            // because coming back from a disease screen asks for no symptoms again.
            awaitRequests(asked, before + bid + 1);
            // Stops the test on a mismatch, since the loop below uses the same index for the
            // table's rows and the file's entries.
            ASSERT_EQ(symptoms()->numberOfRowsInSection(0), std::ssize(expected));
            for (std::size_t row = 0; row < expected.size(); ++row) {
                SCOPED_TRACE(expected[row]);
                const auto at = pf::NSIndexPath{0, static_cast<std::int64_t>(row)};
                // Long lists reach beyond the screen, and a row out of sight has no cell to read.
                symptoms()->scrollToRowAtIndexPath(at, pf::UITableViewScrollPosition::None, false);
                EXPECT_EQ(cellText(symptoms(), static_cast<int>(row)), expected[row]);
                ASSERT_TRUE(pf::UIEvents::selectRow(symptoms(), at));
                finishAnimations();
                ASSERT_TRUE(std::dynamic_pointer_cast<QVKDiagDieaseCtrl>(top()));
                const auto diseases = names(science["symptom"][terms[row]["id"].stringValue()]["possible_diseases"]);
                // An empty list would make the wait below succeed with 0 sections before any
                // answer came, and nothing would be checked.
                ASSERT_FALSE(diseases.empty());
                until([&] { return table()->numberOfSections() == std::ssize(diseases); }, "the diseases");
                for (std::size_t d = 0; d < diseases.size(); ++d) {
                    const auto first = pf::NSIndexPath{static_cast<std::int64_t>(d), 0};
                    table()->scrollToRowAtIndexPath(first, pf::UITableViewScrollPosition::None, false);
                    EXPECT_TRUE(showsText(table()->cellForRowAtIndexPath(first), diseases[d])) << diseases[d];
                }
                // Back to the list before the next row, because parts() and symptoms() find only
                // visible tables.
                top()->navigationController()->popViewControllerAnimated(false);
                finishAnimations();
                ++symptomsWalked;
            }
        }
    }
    // Without this floor the test would pass with nothing checked if no symptom in the file
    // matched, as the inner loops would simply not run.
    EXPECT_GT(symptomsWalked, 100u);
}

}  // namespace
