// The articles, the clinic times and the clinic-time chooser.
#include <gtest/gtest.h>

#include "home/DoctorInfoScreens.h"
#include "home/QVKAppointTimeCtrl.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "tests/home/DoctorTest.h"

using peers::RecordedRequest;
using pf::Value;

namespace doctor_info_screens_test {

const std::string kRest = "/vudadedUza/rest/";

// The title carries the id, so two articles differ in text as well as in id.
Value article(const std::string& id) { return Value::dict({{"id", id}, {"doctor_id", "D9"}, {"title", "文章" + id}}); }
// The kind is a Value and not a string, so a caller may pass a number as well as text. One date
// fills both date fields.
Value time(const char* date, Value kind, const char* sid) {
    return Value::dict({{"schedule_date", date},
                        {"show_date", date},
                        {"schedule_time", "上午"},
                        {"schedule_place", "二楼"},
                        {"schedule_type", kind},
                        {"sid", sid}});
}
// The two parts of a doctor's record used here: the doctor, whose id D9 ends up in request paths,
// and the clinic times under yuyue.
Value detailWith(const Value& times) {
    return Value::dict({{"doctor", Value::dict({{"doctor_id", "D9"}, {"name", "李明华"}})}, {"yuyue", times}});
}

class DoctorInfoScreensTest : public qvtest::DoctorTest {
protected:
    void SetUp() override {
        DoctorTest::SetUp();
        // Registered so that tapping an article opens a placeholder, from which the test can read
        // the values handed over.
        pf::PlaceholderViewController::registerPlaceholder("QVKEInfoDetailViewController");
    }
};

TEST_F(DoctorInfoScreensTest, ArticlesEndAtTheFirstRepeatedOneAndAFailedPageIsAskedAgain) {
    server.route("GET", kRest + "article/articleList/{id}/{ac}/{page}/{size}", peers::RouteEffect::Reads,
                 [](const RecordedRequest& r) {
                     std::string page = r.param("page");
                     // Page 3 begins with article 2, already listed from page 1, and then brings
                     // the new article 4. This order is the point: the list must stop at the
                     // repeat and leave out 4 too, though it was never shown.
                     Value rows = page == "1"   ? Value::array({article("1"), article("2")})
                                  : page == "2" ? Value::array({article("3")})
                                                : Value::array({article("2"), article("4")});
                     return qvtest::ok(Value::dict({{"articleList", Value::dict({{"pageData", rows}})}}));
                 });
    auto screen = std::make_shared<qv::QVKDocTextViewController>();
    screen->setDoctorID(Value("D9"));
    push(screen);
    until([&] { return rows(0) == 2; }, "page 1");
    auto footer = table()->refreshFooter();

    server.fail("GET", kRest + "article/*", peers::Fault::closeConnection());
    footer->beginRefreshing();
    // A failed page must bring the footer back to Idle. In NoMoreData the list would count as
    // finished and the page would be lost.
    until([&] { return footer->state() == pf::RefreshState::Idle; }, "the failed page");
    server.clearFaults();
    footer->beginRefreshing();
    until([&] { return rows(0) == 3; }, "page 2 asked again");
    footer->beginRefreshing();
    until([&] { return footer->state() == pf::RefreshState::NoMoreData; }, "the end");
    // Two articles from page 1 and one from page 2; page 3 adds none.
    EXPECT_EQ(rows(0), 3) << "neither the repeated article nor any after it";
    std::vector<std::string> pages;
    for (const auto& r : requestsTo(kRest + "article/")) pages.push_back(r.params.at("page"));
    // Page 2 is asked twice because its first try failed, and page 3 once, since the repeat ended
    // the list.
    EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "2", "3"}));

    // Row 2 is the third article, the one that came with the second try of page 2.
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 2}));
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->valueForKey("doctorId"), Value("D9"));
    EXPECT_EQ(detail->valueForKey("articleId"), Value("3"));
}

TEST_F(DoctorInfoScreensTest, ADoctorWithoutArticlesShowsOneRowThatOpensNothing) {
    server.route("GET", kRest + "article/*", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict({{"articleList", Value::dict({{"pageData", Value::array()}})}})));
    auto screen = std::make_shared<qv::QVKDocTextViewController>();
    push(screen);
    settleRequests(1);
    // The single row carries the notice, so a row count of 1 doesn't mean one article. Tapping it
    // must not try to read an article that isn't there.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(seen("该医生暂时还木有文章"));
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {0, 0}));
    finishAnimations();
    EXPECT_EQ(top(), screen);
}

TEST_F(DoctorInfoScreensTest, ClinicTimesHeadTheirListWithTheirYears) {
    // The header is four spaces and then the year of each time, joined by hyphens. Equal years are
    // not merged: one date in 2016 and two in 2017 give 2016-2017-2017. Without times it is empty,
    // with no spaces either, and a date as short as "16" is taken whole.
    EXPECT_EQ(qv::QVKDocTimeViewController::yearsHeader(Value::array(
                  {time("2016-12-30", "1", "a"), time("2017-01-02", "1", "b"), time("2017-01-05", "1", "c")})),
              "    2016-2017-2017");
    EXPECT_EQ(qv::QVKDocTimeViewController::yearsHeader(Value::array()), "");
    EXPECT_EQ(
        qv::QVKDocTimeViewController::yearsHeader(Value::array({time("16", "1", "a"), time("2016-01-01", "1", "b")})),
        "    16-2016");

    // The detail request fails here, so the table has to be built from the record set before the
    // push.
    server.fail("GET", kRest + "doctorSearch/*", peers::Fault::closeConnection());
    auto screen = std::make_shared<qv::QVKDocTimeViewController>();
    screen->setDataDict(detailWith(Value::array()));
    screen->setDocID(Value("D9"));
    push(screen);
    until([&] { return table() != nullptr; }, "the table, after a failure too");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table()->numberOfRowsInSection(1), 0);
    // The user id stays empty here although the fixture's user is signed in; the doctor finders
    // send 10001 under the same base set-up.
    EXPECT_EQ(requestsTo(kRest + "doctorSearch/").at(0).decryptedQuery, "userId=");
}

TEST_F(DoctorInfoScreensTest, TheChooserPostsTheChosenTimesFourValuesAndPops) {
    // T1 has the known kind 1, T2 the kind 7 that has no name of its own, and T3 lacks everything
    // but its date and sid.
    Value times = Value::array({time("2017-01-02", "1", "T1"), time("2017-01-04", "7", "T2"),
                                Value::dict({{"schedule_date", "2017-01-05"}, {"sid", "T3"}})});
    server.route("GET", kRest + "doctorService/getAppTimeList/{id}", peers::RouteEffect::Reads, qvtest::ok(times));
    auto chooser = std::make_shared<qv::QVKAppointTimeCtrl>();
    // The record holds no times. The chooser takes only the doctor's id from it for its request,
    // and the three rows come from the server.
    chooser->setCurItemDic(detailWith(Value::array()));
    push(chooser);
    until([&] { return rows(1) == 3; }, "the times");
    EXPECT_EQ(requestsTo(kRest + "doctorService/").at(0).decryptedPath, kRest + "doctorService/getAppTimeList/D9");
    EXPECT_TRUE(seen("专家门诊"));
    // A kind without a name and a missing kind both fall back to 其他门诊.
    EXPECT_EQ(qv::QVKAppointTimeCtrl::kindName(Value("7")), "其他门诊");
    EXPECT_EQ(qv::QVKAppointTimeCtrl::kindName(Value()), "其他门诊");
    EXPECT_EQ(qv::QVKAppointTimeCtrl::kindName(Value("5")), "夜间会诊");

    std::vector<Value> posted;
    const pf::NSObject* sender = nullptr;
    int observer = 0;
    // The observer stays registered for the second chooser too, so posted goes on growing. The
    // address of a local int serves only as a unique key for the registration.
    pf::NSNotificationCenter::defaultCenter().addObserver(&observer, "appoint_time_Noti", [&](const auto& n) {
        posted.push_back(n.userInfo);
        sender = n.object.object().get();
    });
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {1, 1}));
    ASSERT_EQ(posted.size(), 1u);
    // The notification names the chooser itself as its object, so a receiver can tell which screen
    // sent it.
    EXPECT_EQ(sender, chooser.get());
    // Just these four values travel; the kind and show_date of the chosen time are left out.
    EXPECT_EQ(
        posted[0],
        Value::dict(
            {{"schedule_date", "2017-01-04"}, {"schedule_time", "上午"}, {"schedule_place", "二楼"}, {"sid", "T2"}}));
    finishAnimations();
    EXPECT_NE(top(), chooser) << "popped";

    // The first chooser was popped by its own choice, so the next case needs a fresh one.
    chooser = std::make_shared<qv::QVKAppointTimeCtrl>();
    chooser->setCurItemDic(detailWith(Value::array()));
    push(chooser);
    until([&] { return rows(1) == 3; }, "the times again");
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), {1, 2}));
    EXPECT_EQ(
        posted.back(),
        Value::dict({{"schedule_date", "2017-01-05"}, {"schedule_time", ""}, {"schedule_place", ""}, {"sid", "T3"}}))
        << "a missing value goes as the empty text";
}

}  // namespace doctor_info_screens_test
