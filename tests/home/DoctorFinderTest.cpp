// The doctor finders against the product server's stand-in: the first
// requests, paging by `totals` with failed and stale pages, and the panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "home/DoctorFinderScreens.h"
#include "home/QVKDoctorInfomationController.h"
#include "platform/ui/KeyScope.h"
#include "tests/home/DoctorTest.h"

using peers::Answer;
using peers::RecordedRequest;
using pf::Value;

namespace {

// Shared stem of the doctor search path. A page request adds "<page>/<size>" to it, so the route,
// the faults and searches() must all start from this one string to match the same requests.
const std::string kList = "/vudadedUza/rest/doctorSearch/doctorList/";

// Fixture for both finders. It serves a small fixed set of doctors, provinces, cities and
// departments, then finds the finder's widgets by size, place and caption, not through members of
// the screen. A change of the head bar's height, of the thirds it is split into, or of a button's
// title therefore breaks the helpers before it breaks a test's own check.
class DoctorFinderTest : public qvtest::DoctorTest {
protected:
    void SetUp() override {
        DoctorTest::SetUp();
        // Three doctors fit on one page. A test that needs paging calls serveDoctors again with a
        // larger total, and the newer route answers from then on.
        serveDoctors(3);
        // Two provinces are served, yet the tests wait for three rows: the chooser puts one row of
        // its own first. Row 1 is therefore id 33 and row 2 is id 44.
        server.route("GET", "/vudadedUza/rest/provinceCity/province", peers::RouteEffect::Reads,
                     qvtest::ok(Value::array({Value::dict({{"id", "33"}, {"provinceDesc", "浙江省"}}),
                                              Value::dict({{"id", "44"}, {"provinceDesc", "广东省"}})})));
        // The city's id is built from the province's, 33 giving 3301 and 44 giving 4401, so a
        // cityId in a later search shows which province it was chosen under.
        server.route(
            "GET", "/vudadedUza/rest/provinceCity/city/{id}", peers::RouteEffect::Reads, [](const RecordedRequest& r) {
                return qvtest::ok(Value::array({Value::dict(
                    {{"id", r.param("id") + "01"}, {"cityDesc", r.param("id") == "33" ? "青禾市" : "广州市"}})}));
            });
        server.route("GET", "/vudadedUza/rest/dict/department", peers::RouteEffect::Reads,
                     qvtest::ok(Value::array({Value::dict({{"id", "1"}, {"desc", "内科"}})})));
    }
    // Every page: up to 50 doctors of the totals, ids "D<page>-<n>".
    void serveDoctors(int totals) {
        // The total is captured by value because the handler runs long after serveDoctors has
        // returned.
        server.route("GET", kList + "{page}/{size}", peers::RouteEffect::Reads, [totals](const RecordedRequest& r) {
            int page = static_cast<int>(Value(r.param("page")).integerValue());
            Value rows = Value::array();
            // The number in an id is the doctor's zero-based place in the whole result, so page 2
            // starts at D50. With 120 doctors page 3 covers 100 to 119, which is 20 rows, and a
            // page past the end gives an empty array.
            for (int i = (page - 1) * 50; i < std::min(totals, page * 50); ++i)
                rows.addObject(Value::dict({{"doctor_id", "D" + std::to_string(i)}, {"name", "医生"}}));
            // The total goes out with each page, whatever the page holds, since it is what the
            // finder's paging is tested against.
            return qvtest::ok(Value::dict({{"totals", totals}, {"pageData", rows}}));
        });
    }
    template <class Screen>
    std::shared_ptr<Screen> open() {
        // Returns without waiting for the first search. The caller must wait, by settleRequests or
        // until, before it reads requests or rows.
        auto s = std::make_shared<Screen>();
        push(s);
        return s;
    }
    // Searches in the order they were recorded, with those that a fault made fail among them. That
    // is why a page asked again shows up twice.
    std::vector<RecordedRequest> searches() const { return requestsTo(kList); }
    // Both the index and the request are checked by at(), so asking for a search that was never
    // sent throws instead of reading past the end.
    std::string item(std::size_t i, const std::string& name) const { return qvtest::queryItem(searches().at(i), name); }
    // Converting to a null view gives window coordinates, which makes views from different parents
    // comparable.
    static pf::CGRect onWindow(const pf::UIView& v) { return v.convertRectToView(v.bounds(), nullptr); }
    static pf::CGFloat width() { return pf::UIScreen::mainScreen()->bounds().size.width; }
    // The head bar's buttons, left to right: region, department, filters
    // (the first two take the name of the choice).
    static std::shared_ptr<pf::UIButton> head(int n) {
        std::vector<std::shared_ptr<pf::UIButton>> bar;
        for (const auto& b : pf::Inspector::visibleViewsOfClass<pf::UIButton>()) {
            const auto r = onWindow(*b);
            // A button of the bar is known by a third of the screen's width and a height of 34.
            // The half-point tolerance is for widths that don't divide evenly: 320 / 3 is 106.67.
            if (std::abs(r.size.width - width() / 3) < 0.5 && r.size.height == 34) bar.push_back(b);
        }
        // The order in which the inspector returns views says nothing about their place on screen,
        // so the buttons are sorted by their left edge before they are counted.
        std::sort(bar.begin(), bar.end(),
                  [](const auto& a, const auto& b) { return onWindow(*a).origin.x < onWindow(*b).origin.x; });
        // n counts from 1. A number outside the buttons found gives null, which a following tap or
        // check has to cope with.
        return n >= 1 && static_cast<std::size_t>(n) <= bar.size() ? bar[n - 1] : nullptr;
    }
    // A choice of the filters' sheet, under its group's caption.
    static std::shared_ptr<pf::UIButton> choice(const std::string& group, const std::string& title) {
        // Only views that share the caption's parent are searched, so a button with the same title
        // elsewhere on screen is not taken. Null means that the caption or the button is not
        // there.
        auto caption = pf::Inspector::viewWithText(group);
        if (!caption) return nullptr;
        for (const auto& v : caption->superview()->subviews())
            if (auto b = std::dynamic_pointer_cast<pf::UIButton>(v); b && b->currentTitle() == title) return b;
        return nullptr;
    }
    // The chooser lists of the region or department panel, left (the
    // provinces) or right (the cities).
    static std::shared_ptr<pf::UITableView> chooser(bool left) {
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>()) {
            const auto r = onWindow(*t);
            // A chooser is narrower than the screen, which keeps the full-width doctor list out.
            // The second test compares two truths: with left true the list must start at x 0, with
            // left false it must start anywhere else. With no panel open the result is null, so
            // waits test the pointer before they ask for rows.
            if (r.size.width < width() && (r.origin.x == 0) == left) return t;
        }
        return nullptr;
    }
    // The doctor list: the full-width list of the finder (the table screen's
    // own table lies behind it).
    std::shared_ptr<pf::UITableView> list() const {
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if (onWindow(*t).size.width == width() && t != top()->view()) return t;
        return nullptr;
    }
    // The point must lie on the dimming, outside the panel itself. The panel test hits the same
    // point to show that the doctor list is covered there.
    void tapDim() { ASSERT_TRUE(pf::UIEvents::tapAt({160, 540})); }
    std::size_t rows() const {
        auto t = list();
        // No list and an empty list both give 0. Where the difference matters, a test keeps the
        // table and asks it directly.
        return t ? static_cast<std::size_t>(t->numberOfRowsInSection(0)) : 0;
    }
    // The panels' views a person can see: the chooser lists and the sheet.
    static std::size_t panelViewsShown() {
        // The filters' sheet is known by its 确定 button and counts as one. The region and the
        // department panels count as two, one for each chooser list, so 0, 1 and 2 tell which sort
        // of panel is open.
        std::size_t n = pf::Inspector::buttonWithTitle("确定") ? 1 : 0;
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if (onWindow(*t).size.width < width()) ++n;
        return n;
    }
};

TEST_F(DoctorFinderTest, FirstRequestsAreTheDocumentedOnes) {
    open<qv::QVKSearchDoctorTableViewController>();
    settleRequests(1);
    auto r = searches().at(0);
    EXPECT_TRUE(r.pathWasEncrypted);
    // The path and the query are compared as one string, so the order of the parameters and the
    // presence of the empty ones are fixed too. An untouched finder sends provinceId=0, not an
    // empty value, and the signed-in user's id.
    EXPECT_EQ(r.decryptedPath + "?" + r.decryptedQuery,
              kList +
                  "1/50?provinceId=0&cityId=&provinceName=&cityName=&grade=&hosId=&departId=&departSubId=&"
                  "diseaseId=&typeCode=&titleId=&orderType=&userId=10001&keyWord=");
    until([&] { return rows() == 3; }, "the doctors");

    // Emptied so that at(0) below is the second finder's first search and not the one already
    // checked.
    server.clearRequests();
    signOut();
    open<qv::QVKSearchCtrl>();
    settleRequests(1);
    r = searches().at(0);
    // This finder differs in two places: realDepartId stands after departSubId, and typeCode is 5
    // before anything was chosen. The empty userId comes from signing out.
    EXPECT_EQ(r.decryptedPath + "?" + r.decryptedQuery,
              kList +
                  "1/50?provinceId=0&cityId=&provinceName=&cityName=&grade=&hosId=&departId=&departSubId=&"
                  "realDepartId=&diseaseId=&typeCode=5&titleId=&orderType=&userId=&keyWord=");
}

TEST_F(DoctorFinderTest, AChineseProvinceTravelsUnescapedInsideTheCiphertext) {
    open<qv::QVKSearchDoctorTableViewController>();
    settleRequests(1);
    ASSERT_TRUE(pf::UIEvents::tap(head(1)));
    until([&] { return chooser(true) && chooser(true)->numberOfRowsInSection(0) == 3; }, "the provinces");
    ASSERT_TRUE(pf::UIEvents::selectRow(chooser(true), {0, 1}));
    // One city is served for the province, and the chooser again adds a row of its own at the top,
    // so the city is row 1.
    until([&] { return chooser(false) && chooser(false)->numberOfRowsInSection(0) == 2; }, "the cities");
    ASSERT_TRUE(pf::UIEvents::selectRow(chooser(false), {0, 1}));
    // The four requests are the first search, the provinces, the cities, and the search that the
    // choice of a city starts.
    settleRequests(4);
    auto r = searches().back();
    EXPECT_TRUE(r.pathWasEncrypted);
    // %E6 is how the percent-escaped UTF-8 form of 浙 begins (E6 B5 99), so finding it in the raw
    // target would mean that the province's name left outside the encrypted part.
    EXPECT_EQ(r.target.find("%E6"), std::string::npos) << "nothing of the name shows outside the ciphertext";
    EXPECT_NE(r.decryptedQuery.find("provinceName=浙江省&cityName=青禾市&"), std::string::npos) << r.decryptedQuery;
    // Once a city is chosen the region button shows the city's name, not the province's, and the
    // panel closes by itself.
    EXPECT_EQ(head(1)->currentTitle(), "青禾市");
    EXPECT_EQ(panelViewsShown(), 0u);
}

TEST_F(DoctorFinderTest, PagesByTotalsAsksAFailedPageAgainAndDropsAnOlderQuerysPage) {
    // 120 doctors make pages of 50, 50 and 20, so there is a full page, a short last page and an
    // end to stop at.
    serveDoctors(120);
    open<qv::QVKSearchDoctorTableViewController>();
    // Kept for the whole test, so that later the very same table can be asked for its rows after
    // the query changes.
    auto list = this->list();
    ASSERT_TRUE(list);
    until([&] { return rows() == 50; }, "page 1");

    server.fail("GET", kList + "2/50", peers::Fault::closeConnection());
    pf::UIEvents::scrollToEnd(list);
    until([&] { return pf::ProgressHUD::state().status == "加载数据失败"; }, "the failure");
    // The spinner may be gone altogether or still there but stopped; both are accepted.
    auto spinner = pf::visibleViewOfClass<pf::UIActivityIndicatorView>();
    EXPECT_FALSE(spinner && spinner->isAnimating());

    server.clearFaults();
    // The list already stands at its end after the failed load. Going back to the top lets the
    // next scroll reach the end anew, which is what asks for the page.
    pf::UIEvents::scroll(list, {0, 0});
    pf::UIEvents::scrollToEnd(list);
    until([&] { return rows() == 100; }, "page 2 asked again");
    pf::UIEvents::scrollToEnd(list);
    until([&] { return rows() == 120; }, "page 3");
    // All 120 are loaded now, so reaching the end again must send nothing. Settling the network
    // first gives a stray request time to be recorded.
    pf::UIEvents::scrollToEnd(list);
    settleNetwork();
    std::vector<std::string> pages;
    for (const auto& r : searches()) pages.push_back(r.decryptedPath.substr(kList.size()));
    // Page 2 stands twice because a failed load doesn't move the page number on; the next try asks
    // for the same page.
    EXPECT_EQ(pages, (std::vector<std::string>{"1/50", "2/50", "2/50", "3/50"})) << "no fourth page";

    // A page of the previous query that arrives after "确定" changes nothing.
    server.fail("GET", kList + "1/50", peers::Fault::stall(5));
    // Confirming the sheet without a choice starts a new query at page 1. Its request is the one
    // that the fault holds back.
    ASSERT_TRUE(pf::UIEvents::tap(head(3)));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("确定")));
    EXPECT_EQ(rows(), 0u);
    EXPECT_EQ(list->numberOfRowsInSection(0), 0) << "the emptied list is redrawn";
    // Clearing the faults lets new requests through but leaves the held one waiting until
    // releaseStalls, so the second query is answered before the first.
    server.clearFaults();
    ASSERT_TRUE(pf::UIEvents::tap(head(3)));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("确定")));
    until([&] { return rows() == 50; }, "page 1 of the newest query");
    // The older answer arrives last here. Added to the list, its 50 doctors would make 100 rows.
    server.releaseStalls();
    settleNetwork();
    EXPECT_EQ(rows(), 50u) << "the stalled first query's page was dropped";
}

TEST_F(DoctorFinderTest, PanelsOpenOneAtATimeAndKeepTheirChoicesForTheNextSearch) {
    open<qv::QVKSearchDoctorTableViewController>();
    settleRequests(1);
    ASSERT_TRUE(pf::UIEvents::tap(head(1)));
    EXPECT_TRUE(head(1)->isSelected());
    EXPECT_EQ(panelViewsShown(), 2u) << "the provinces and the cities";
    // The view under the point must exist and must not belong to the list, so a tap there can't
    // choose a doctor.
    auto covered = pf::UIEvents::hitView({160, 540});
    EXPECT_TRUE(covered && !covered->isDescendantOfView(list().get())) << "the dim layer over the list";
    ASSERT_TRUE(pf::UIEvents::tap(head(2)));
    EXPECT_TRUE(head(2)->isSelected()) << "switches";
    EXPECT_FALSE(head(1)->isSelected());
    // Two and not four: the region's lists must leave when the department's come.
    EXPECT_EQ(panelViewsShown(), 2u) << "the departments' lists alone";
    // The department panel is open at this point, so the first tap switches to the region panel
    // and only the second one closes it.
    ASSERT_TRUE(pf::UIEvents::tap(head(1)));
    ASSERT_TRUE(pf::UIEvents::tap(head(1)));
    EXPECT_FALSE(head(1)->isSelected()) << "twice closes";
    EXPECT_EQ(panelViewsShown(), 0u);

    // A city first, then another province and the dim layer: the next page
    // carries that province and the old city.
    ASSERT_TRUE(pf::UIEvents::tap(head(1)));
    until([&] { return chooser(true) && chooser(true)->numberOfRowsInSection(0) == 3; }, "the provinces");
    ASSERT_TRUE(pf::UIEvents::selectRow(chooser(true), {0, 1}));
    until([&] { return chooser(false) && chooser(false)->numberOfRowsInSection(0) == 2; }, "the cities");
    ASSERT_TRUE(pf::UIEvents::selectRow(chooser(false), {0, 1}));
    // Choosing the city started a search. It has to be finished before the searches are counted
    // further down.
    settleNetwork();
    ASSERT_TRUE(pf::UIEvents::tap(head(1)));
    until([&] { return chooser(true) && chooser(true)->numberOfRowsInSection(0) == 3; }, "the provinces again");
    // Row 2 is province 44. No city of it is chosen, so the finder now holds the new province
    // beside city 3301 from the old one.
    ASSERT_TRUE(pf::UIEvents::selectRow(chooser(true), {0, 2}));
    settleNetwork();
    std::size_t before = searches().size();
    tapDim();
    EXPECT_EQ(panelViewsShown(), 0u);
    EXPECT_EQ(searches().size(), before) << "the dim layer sends nothing";

    // "视频咨询" then "取消" sends nothing; "主任医师", "三级甲等", "确定"
    // send page 1 with every choice.
    ASSERT_TRUE(pf::UIEvents::tap(head(3)));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("视频咨询")));
    // Within a group one choice replaces another: picking 视频咨询 takes the mark off 不限.
    EXPECT_TRUE(choice("咨询方式", "视频咨询")->isSelected());
    EXPECT_FALSE(choice("咨询方式", "不限")->isSelected());
    // Cancelling closes the sheet without a search but doesn't undo the choice. The typeCode of
    // the search at the end of this test comes from here.
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("取消")));
    settleNetwork();
    EXPECT_EQ(searches().size(), before);
    ASSERT_TRUE(pf::UIEvents::tap(head(3)));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("主任医师")));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("三级甲等")));
    // Counted before the tap: the request may be recorded before the tap returns.
    const std::size_t sent = server.requests().size();
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("确定")));
    // One more than the count taken before the tap, so the wait ends with the search that 确定 sent.
    settleRequests(sent + 1);
    auto last = searches().size() - 1;
    EXPECT_EQ(searches().back().decryptedPath, kList + "1/50");
    EXPECT_EQ(item(last, "provinceId"), "44");
    EXPECT_EQ(item(last, "provinceName"), "广东省");
    // Province 44 with city 3301 is a pair that no single choice could give. It shows that the
    // province was stored when its row was tapped and that the city stays until another is picked.
    EXPECT_EQ(item(last, "cityId"), "3301") << "the old city";
    // 5 belongs to 视频咨询, chosen before the sheet was cancelled; 主任医师 gives titleId 231 and 三级甲等
    // gives grade 1.
    EXPECT_EQ(item(last, "typeCode"), "5");
    EXPECT_EQ(item(last, "titleId"), "231");
    EXPECT_EQ(item(last, "grade"), "1");
}

// Each panel takes the keys with the head's button that opened it: the
// doctor list under its dimming is out of reach, and Escape closes it as
// its own 取消 or the dimming does, sending nothing.
TEST_F(DoctorFinderTest, EachPanelTakesTheKeysAndEscapeClosesIt) {
    open<qv::QVKSearchDoctorTableViewController>();
    settleRequests(1);
    // Counting has to wait until the first search is over, because the last check compares against
    // this number.
    settleNetwork();
    const std::size_t before = searches().size();
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(pf::UIEvents::tap(head(n)));
        settleNetwork();
        ASSERT_GT(panelViewsShown(), 0u);
        // One scope per open panel, and none once it is closed. A scope left behind would keep the
        // list out of the keys' reach and add up from one round to the next.
        EXPECT_EQ(pf::KeyScope::count(), 1u);
        EXPECT_FALSE(pf::KeyScope::isBehind(*head(n))) << "its opener";
        EXPECT_TRUE(pf::KeyScope::isBehind(*list()));
        // n % 3 + 1 names another button of the bar: 1 gives 2, 2 gives 3 and 3 gives 1. Only the
        // opener stays within reach of the keys.
        EXPECT_TRUE(pf::KeyScope::isBehind(*head(n % 3 + 1)));
        ASSERT_TRUE(pf::UIEvents::escape());
        EXPECT_EQ(panelViewsShown(), 0u);
        EXPECT_FALSE(head(n)->isSelected());
        EXPECT_EQ(pf::KeyScope::count(), 0u);
    }
    settleNetwork();
    EXPECT_EQ(searches().size(), before);
}

TEST_F(DoctorFinderTest, NoPanelStaysOnTheKeyWindowOverTheDoctorPage) {
    // The doctor's page sends several loads of its own; this wildcard answers them with an empty
    // record.
    server.route("GET", "/vudadedUza/rest/*", peers::RouteEffect::Reads, qvtest::ok(Value::dict()));
    // The wildcard also matches the search path, so the doctors are served again after it to keep
    // their own answer.
    serveDoctors(3);
    open<qv::QVKSearchDoctorTableViewController>();
    until([&] { return rows() == 3; }, "the doctors");
    // Ids count from 0, so row 1 is doctor D1, the one the page must ask for below.
    ASSERT_TRUE(pf::UIEvents::selectRow(list(), {0, 1}));
    finishAnimations();
    auto page = std::dynamic_pointer_cast<qv::QVKDoctorInfomationController>(top());
    ASSERT_TRUE(page);
    until([&] { return !requestsTo("/vudadedUza/rest/doctorSearch/doctorDetail/D1").empty(); },
          "the second doctor's page asking for that doctor");

    // A panel left open when another screen comes over the finder.
    nav_->popViewControllerAnimated(false);
    ASSERT_TRUE(pf::UIEvents::tap(head(3)));
    EXPECT_EQ(panelViewsShown(), 1u);
    // Pushed directly, without closing the sheet first. A panel that sits on the window doesn't go
    // away with the finder's view, so the finder has to take it down when it is covered.
    nav_->pushViewController(std::make_shared<qv::QVKDoctorInfomationController>(), false);
    pf::UIEvents::settle();
    EXPECT_EQ(panelViewsShown(), 0u);
}

TEST_F(DoctorFinderTest, EveryPictureOfTheFinderIsDrawn) {
    open<qv::QVKSearchDoctorTableViewController>();
    until([&] { return rows() == 3; }, "the doctors");
    // Comparing with an empty set, not just asking whether it is empty, makes a failure print what
    // was found missing.
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{});
}

TEST_F(DoctorFinderTest, TheRegionFinderAlwaysAsksForKindFiveAndOffersNoKindGroup) {
    open<qv::QVKSearchCtrl>();
    settleRequests(1);
    ASSERT_TRUE(pf::UIEvents::tap(head(3)));
    // This finder's kind is fixed, so the sheet must leave out the whole group, its caption as
    // well as its buttons.
    EXPECT_FALSE(pf::Inspector::viewWithText("咨询方式"));
    EXPECT_FALSE(pf::Inspector::buttonWithTitle("图文咨询"));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("主任医师")));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("三级甲等")));
    ASSERT_TRUE(pf::UIEvents::tap(pf::Inspector::buttonWithTitle("确定")));
    // The first search and the one sent by 确定. Nothing was cleared in between, so index 1 below is
    // the second.
    settleRequests(2);
    EXPECT_EQ(item(1, "typeCode"), "5");
    EXPECT_EQ(item(1, "titleId"), "231");
    EXPECT_EQ(item(1, "grade"), "1");
    // realDepartId is still sent, as an empty value, when no department was chosen.
    EXPECT_EQ(item(1, "realDepartId"), "");
}

}  // namespace
