// The disease lookup and its detail against the product server's stand-in:
// categories and their diseases, the detail with its sections and the
// doctors it hears of by notification.
#include <gtest/gtest.h>

#include "core/Look.h"
#include "knowledge/QVKCheckDeaseViewController.h"
#include "knowledge/QVKDeaseDetailViewController.h"
#include "platform/ui/kit/RichTextLabel.h"
#include "tests/knowledge/KnowledgeTest.h"
#include "widgets/RateView.h"

using peers::Answer;
using pf::Value;
using qv::QVKCheckDeaseViewController;
using qv::QVKDeaseDetailViewController;

namespace disease_lookup_test {

// Drives the lookup from its categories to an opened disease, checking both the requests the
// server recorded and what the screens then show. SetUp registers answers that depend on the
// category or disease id asked for, and a test that needs an empty or failed answer replaces the
// route before it opens the screen. Control then runs from open() through a tapped row to
// openDisease(), with a wait between each tap and its check because answers arrive later. The list
// helpers search the visible tables on every call, so they serve only while the lookup itself is
// showing.
Value disease(const char* id, const char* name) { return Value::dict({{"diseaseId", id}, {"name", name}}); }

// The values are picked for the checks on the doctor rows: a null title that must not be printed,
// a price with a fraction, a star count sent as text, and four flags that each decide whether one
// service icon shows.
Value doctor(const char* id, int photo, int phone, int video, int app) {
    return Value::dict({{"doctor_id", id},
                        {"name", "李明华"},
                        {"title_name", Value()},
                        {"desc_sub", "心内科"},
                        {"hos_name", "青禾市第一人民医院"},
                        {"good_disease", "高血压、冠心病"},
                        {"mincost", "12.8"},
                        {"star_num", "4"},
                        {"photoFlag", photo},
                        {"phoneFlag", phone},
                        {"videoFlag", video},
                        {"appFlag", app}});
}

// The routes set here are the successful case; tests override single routes and keep the rest.
class DiseaseLookupTest : public qvtest::KnowledgeTest {
protected:
    void SetUp() override {
        KnowledgeTest::SetUp();
        // One id is text and the other a number, so the lookup has to cope with both forms when it
        // puts the id into the next request.
        server.route("GET", qvtest::kRest + "health/diseaseCategory", peers::RouteEffect::Reads,
                     qvtest::ok(Value::array({Value::dict({{"id", "1"}, {"description", "内科"}}),
                                              Value::dict({{"id", 2}, {"description", "外科"}})})));
        // The categories' lists differ in length as well as in names: two diseases for caId 1, one
        // for any other. A count of two therefore already tells that the first category's list is
        // the one shown.
        server.route("GET", qvtest::kRest + "health/findDiseaseList/{page}/{size}", peers::RouteEffect::Reads,
                     [](const peers::RecordedRequest& r) {
                         Value list = peers::queryItem(r.decryptedQuery, "caId") == "1"
                                          ? Value::array({disease("10101", "高血压"), disease("10102", "冠心病")})
                                          : Value::array({disease("20101", "阑尾炎")});
                         return qvtest::ok(Value::dict({{"pageData", list}}));
                     });
        server.route(
            "GET", qvtest::kRest + "health/diseaseDetail/{id}", peers::RouteEffect::Reads,
            [](const peers::RecordedRequest& r) {
                // Sections exist for 10102 alone; any other id gets a successful answer with an
                // empty list, which is the case of a detail without content. Here too one section
                // id is text and the other a number.
                Value sections = Value::array();
                if (r.param("id") == "10102")
                    sections = Value::array(
                        {Value::dict(
                             {{"id", "7"}, {"scienceTheme", "概述"}, {"scienceContent", "<p>冠心病<br>是心脏病</p>"}}),
                         Value::dict({{"id", 8}, {"scienceTheme", "治疗"}, {"scienceContent", "<b>药物</b>治疗"}})});
                return qvtest::ok(Value::dict({{"diseaseContent", sections}}));
            });
        // Every disease gets the same two doctors, so which disease was asked for can be told only
        // from the recorded request, not from the rows.
        server.route("GET", qvtest::kRest + "doctorSearch/doctorList/{page}/{size}", peers::RouteEffect::Reads,
                     qvtest::ok(Value::dict(
                         {{"pageData", Value::array({doctor("D001", 1, 1, 1, 1), doctor("D002", 0, 0, 1, 0)})}})));
    }
    // Returns before any answer has come; callers wait for the rows they need.
    std::shared_ptr<QVKCheckDeaseViewController> open() {
        lookup = std::make_shared<QVKCheckDeaseViewController>();
        push(lookup);
        return lookup;
    }
    // The row must be in sight, since the table has no cell to give for one that is not and the
    // result is used unchecked.
    static std::string cellText(const std::shared_ptr<pf::UITableView>& table, int row) {
        return table->cellForRowAtIndexPath({0, row})->textLabel()->text();
    }
    // The lookup's two lists: the categories on the left, their diseases.
    static std::shared_ptr<pf::UITableView> categories() { return sideList(true); }
    static std::shared_ptr<pf::UITableView> diseases() { return sideList(false); }
    // Reads what the cells show rather than the data behind them, so the row that says there is no
    // data counts as a name too.
    static std::vector<std::string> diseaseNames() {
        std::vector<std::string> out;
        for (int r = 0; r < diseases()->numberOfRowsInSection(0); ++r) out.push_back(cellText(diseases(), r));
        return out;
    }
    // Taps the disease row and answers the detail pushed for it.
    std::shared_ptr<QVKDeaseDetailViewController> openDisease(int row) {
        pf::UIEvents::selectRow(diseases(), {0, row});
        until([&] { return std::dynamic_pointer_cast<QVKDeaseDetailViewController>(top()) != nullptr; }, "the detail");
        finishAnimations();
        return std::dynamic_pointer_cast<QVKDeaseDetailViewController>(top());
    }
    // Held by the fixture so that a test can compare it with the top screen and reach its
    // navigation controller.
    std::shared_ptr<QVKCheckDeaseViewController> lookup;
};

TEST_F(DiseaseLookupTest, CategoriesFirstThenTheSelectedCategorysDiseases) {
    open();
    until([&] { return diseaseNames().size() == 2; }, "the first category's diseases");
    // Comparing the whole list, not just its last entry, proves the order and that no list was
    // asked for the second category in advance.
    EXPECT_EQ(targetsTo(qvtest::kRest + "health/"),
              (std::vector<std::string>{"/vudadedUza/rest/health/diseaseCategory",
                                        "/vudadedUza/rest/health/findDiseaseList/1/100?name=&caId=1"}));
    EXPECT_EQ(cellText(categories(), 0), "内科");
    EXPECT_EQ(cellText(diseases(), 1), "冠心病");
    // Fetches the cell anew on each call, so the same lambda reads the colour before and after the
    // selection moves.
    auto marker = [&](int row) {
        return categories()
            ->cellForRowAtIndexPath({0, row})
            ->contentView()
            ->viewWithTag(QVKCheckDeaseViewController::kMarkerTag)
            ->backgroundColor();
    };
    EXPECT_EQ(marker(0), qv::RGB(87, 187, 254));
    EXPECT_EQ(marker(1), qv::grey(242));

    pf::UIEvents::selectRow(categories(), {0, 1});
    until([&] { return diseaseNames() == std::vector<std::string>{"阑尾炎"}; }, "the second category's diseases");
    // The second category's id came as the number 2 and has to appear as plain caId=2.
    EXPECT_EQ(targetsTo(qvtest::kRest + "health/findDiseaseList").back(),
              "/vudadedUza/rest/health/findDiseaseList/1/100?name=&caId=2");
    EXPECT_EQ(diseaseNames(), (std::vector<std::string>{"阑尾炎"}));
    EXPECT_EQ(marker(1), qv::RGB(87, 187, 254));
}

TEST_F(DiseaseLookupTest, ALateListOfAnotherCategoryDoesNotReplaceTheShownOne) {
    server.fail("GET", qvtest::kRest + "health/findDiseaseList/{page}/{size}", peers::Fault::stall(5));
    open();
    // The first list's request must have reached the server before the faults are cleared;
    // otherwise it would be answered normally and nothing would be late. The two requests are the
    // categories and that list.
    until([&] { return server.requests().size() == 2; }, "the first category's list asked");
    // Lets the next request through, while the one already held stays held until the stalls are
    // released.
    server.clearFaults();
    pf::UIEvents::selectRow(categories(), {0, 1});
    until([&] { return diseaseNames() == std::vector<std::string>{"阑尾炎"}; }, "the second category's diseases");
    // The two diseases of the first category arrive only now, after the other category is shown.
    // Had they been taken, the list would have two names instead of one.
    server.releaseStalls();
    settleNetwork();
    EXPECT_EQ(diseaseNames(), (std::vector<std::string>{"阑尾炎"}));
}

TEST_F(DiseaseLookupTest, NoCategoriesShowNoDataAndItsRowDoesNothing) {
    // Takes the place of the route from SetUp, and must do so before the screen opens and asks.
    server.route("GET", qvtest::kRest + "health/diseaseCategory", peers::RouteEffect::Reads,
                 qvtest::ok(Value::array()));
    open();
    settleRequests(1);
    settleNetwork();
    EXPECT_EQ(categories()->numberOfRowsInSection(0), 0);
    // With no category there is nothing to ask diseases for, yet the right list still has one row,
    // which carries the message.
    EXPECT_EQ(diseaseNames(), std::vector<std::string>{"没有数据"});
    pf::UIEvents::selectRow(diseases(), {0, 0});
    settleNetwork();
    finishAnimations();
    // The prefix covers the disease lists and the details as well, so a single entry shows that
    // neither the opening nor the tap asked for more.
    EXPECT_EQ(targetsTo(qvtest::kRest + "health/"),
              (std::vector<std::string>{"/vudadedUza/rest/health/diseaseCategory"}));
    EXPECT_EQ(top(), lookup);
}

TEST_F(DiseaseLookupTest, ADiseaseOpensItsSectionsAndItsDoctors) {
    open();
    until([&] { return diseaseNames().size() == 2; }, "the diseases");
    // Row 1 is disease 10102, the one that has sections.
    auto detail = openDisease(1);
    ASSERT_TRUE(detail);
    EXPECT_EQ(targetsTo(qvtest::kRest + "health/diseaseDetail"),
              (std::vector<std::string>{"/vudadedUza/rest/health/diseaseDetail/10102"}));
    // The doctors come with a request of their own, after the detail is already open, hence a
    // second wait.
    until([&] { return table()->numberOfRowsInSection(0) == 3; }, "the heading and the two doctors");
    EXPECT_EQ(
        targetsTo(qvtest::kRest + "doctorSearch/"),
        (std::vector<std::string>{
            "/vudadedUza/rest/doctorSearch/doctorList/1/50?provinceId=0&cityId=&provinceName=&cityName=&grade=&"
            "hosId=&departId=&departSubId=&diseaseId=10102&typeCode=&titleId=&orderType=&userId=10001&keyWord="}));

    // The sections: headings, and the HTML bodies as text in 12 points.
    auto table = this->table();
    // Sections are tagged from 1 by position, not by their ids 7 and 8.
    auto section = [&](long tag) { return table->tableHeaderView()->viewWithTag(tag); };
    ASSERT_TRUE(section(1) && section(2));
    EXPECT_FALSE(section(3)) << "two sections";
    // The first subview is the heading, the second the body.
    auto body = std::dynamic_pointer_cast<pf::UILabel>(section(1)->subviews()[1]);
    ASSERT_TRUE(body && body->attributedText());
    // The line break tag becomes a newline, while the paragraph tags vanish without leaving one at
    // the end.
    EXPECT_EQ(body->attributedText()->string(), "冠心病\n是心脏病");
    EXPECT_EQ(body->attributedText()->runs().front().attributes.font, pf::UIFont::systemFontOfSize(12));
    EXPECT_EQ(std::dynamic_pointer_cast<pf::UILabel>(section(2)->subviews()[1])->attributedText()->string(),
              "药物治疗");
    EXPECT_EQ(section(1)->frame().origin.y, 15);
    // Sections are stacked by their real heights: each starts 15 below the bottom of the one
    // before, as the first starts 15 from the top.
    EXPECT_EQ(section(2)->frame().origin.y, section(1)->frame().origin.y + section(1)->frame().size.height + 15);

    // The doctors below the heading row: icons packed, price cut, rating.
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).size.height, 92.5);
    // Rows below the panel are out of sight: made by the data source.
    auto rowCell = [&](int row) { return detail->tableViewCellForRowAtIndexPath(*table, {0, row}); };
    // Collects the left edges of the icons that are not hidden, in subview order.
    auto icons = [&](int row) {
        std::vector<double> xs;
        auto services = rowCell(row)->contentView()->viewWithTag(QVKDeaseDetailViewController::kServicesTag);
        for (const auto& icon : services->subviews())
            if (!icon->isHidden()) xs.push_back(icon->frame().origin.x);
        return xs;
    };
    // The first doctor has all four flags set and shows icons 20 apart. The second has the video
    // flag alone, and that icon moves to 0 instead of leaving gaps for the hidden ones.
    EXPECT_EQ(icons(1), (std::vector<double>{0, 20, 40, 60}));
    EXPECT_EQ(icons(2), (std::vector<double>{0}));
    auto cell = rowCell(1);
    // The price 12.8 is cut to 12; rounding would give 13.
    EXPECT_EQ(std::dynamic_pointer_cast<pf::UILabel>(
                  cell->contentView()->viewWithTag(QVKDeaseDetailViewController::kPriceTag))
                  ->text(),
              "12");
    auto stars = std::dynamic_pointer_cast<qv::RateView>(
        cell->contentView()->viewWithTag(QVKDeaseDetailViewController::kStarsTag));
    EXPECT_EQ(stars->rating(), 4);
    EXPECT_EQ(stars->starSize(), 15);
    // The doctor's title is null and must not turn up as a word beside the name.
    EXPECT_EQ(std::dynamic_pointer_cast<pf::RichTextLabel>(
                  cell->contentView()->viewWithTag(QVKDeaseDetailViewController::kNameTag))
                  ->text()
                  .find("null"),
              std::string::npos);
    pf::UIEvents::selectRow(table, {0, 1});
    finishAnimations();
    EXPECT_EQ(top(), detail) << "a doctor row opens nothing";
}

TEST_F(DiseaseLookupTest, ASecondDiseaseReplacesTheKeptDetailAndOnlyItLoadsDoctors) {
    open();
    until([&] { return diseaseNames().size() == 2; }, "the diseases");
    auto first = openDisease(0);
    ASSERT_TRUE(first);
    // Four requests: the categories, the diseases, the detail and its doctors. The first detail
    // has to finish its own doctor request here, or the count of two further down would not be
    // reliable.
    settleRequests(4);
    EXPECT_FALSE(table()->tableHeaderView()->viewWithTag(1)) << "an empty section list still opens";
    lookup->navigationController()->popViewControllerAnimated(false);
    finishAnimations();
    // The test's own reference is given up after the pop, so from here on the weak pointer shows
    // whether the lookup still holds the detail.
    std::weak_ptr<QVKDeaseDetailViewController> firstKept = first;
    first.reset();
    ASSERT_FALSE(firstKept.expired()) << "kept by the lookup after its pop";
    auto second = openDisease(1);
    ASSERT_TRUE(second);
    EXPECT_TRUE(firstKept.expired()) << "replaced by the second";
    until([&] { return table()->numberOfRowsInSection(0) == 3; }, "the heading and the two doctors");
    auto asked = targetsTo(qvtest::kRest + "doctorSearch/");
    // One request for each detail opened. If the first detail were still alive and listening when
    // the second was opened, it would ask again and make three.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[1].find("diseaseId=10102"), std::string::npos);
}

// Only the detail fails, by a success flag of "false" in an otherwise normal answer; the lists
// still load, as a row is needed to tap.
TEST_F(DiseaseLookupTest, FailedAnswersChangeNothingAndOpenNothing) {
    server.route("GET", qvtest::kRest + "health/diseaseDetail/{id}", peers::RouteEffect::Reads,
                 Answer::json(Value::dict({{"success", "false"}, {"data", Value::dict()}})));
    open();
    until([&] { return diseaseNames().size() == 2; }, "the diseases");
    // Tapped directly, since openDisease() would wait for a screen that must not come.
    pf::UIEvents::selectRow(diseases(), {0, 0});
    settleRequests(3);
    settleNetwork();
    // A push under way would be completed by this, so the check of the top screen cannot pass
    // merely by being early.
    finishAnimations();
    EXPECT_EQ(top(), lookup);
    EXPECT_TRUE(alertMessages().empty());
}

}  // namespace disease_lookup_test
