// The hospital finder, the city chooser, the hospital page and the map page
// against the product server's stand-in, with the location and map
// stand-ins driven by settings and by the tests.
#include <gtest/gtest.h>

#include <map>

#include "home/QVKChooseCityViewController.h"
#include "home/QVKFindHosViewController.h"
#include "home/QVKHosInfoViewController.h"
#include "home/QVKHospitalViewController.h"
#include "platform/device/CallJournal.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "tests/home/DoctorTest.h"
#include "widgets/RateView.h"

using peers::RecordedRequest;
using pf::Value;

namespace hospital_screens_test {

// These prefixes serve twice: with a pattern appended they name a route, and on their own they
// pick the matching requests out of the server's record.
const std::string kList = "/vudadedUza/rest/hospitalSearch/hospitalList/";
const std::string kDoctors = "/vudadedUza/rest/doctorSearch/doctorList/";
const std::string kDepartments = "/vudadedUza/rest/hospitalSearch/getHosDepartment/";

// A record of the list answer. The doctor count is fixed at 7, which the row test reads back as
// 科室可咨询医生7个.
Value hospital(const char* id, const char* name, const char* grade) {
    return Value::dict({{"id", id}, {"hosName", name}, {"gradeName", grade}, {"doctorNum", "7"}});
}

// Fixture with one default answer for each load of the finder and the hospital page. A test that
// needs another answer routes the same path again before the request it is meant for.
class HospitalScreensTest : public qvtest::DoctorTest {
protected:
    void SetUp() override {
        DoctorTest::SetUp();
        // Two hospitals of different grades. Many tests take rows(0) == 2 as the sign that this
        // answer has been handled, so a change in the number of records here must be followed
        // there.
        server.route(
            "GET", kList + "{page}/{size}", peers::RouteEffect::Reads,
            qvtest::ok(Value::dict({{"pageData", Value::array({hospital("H001", "青禾一院", "三级甲等"),
                                                               hospital("H003", "青禾中医院", "三级乙等")})}})));
        // The id is echoed from the request, so the page that opens carries the id that was asked
        // for.
        server.route("GET", "/vudadedUza/rest/hospitalSearch/getHospitalInfo/{id}", peers::RouteEffect::Reads,
                     [](const RecordedRequest& r) {
                         return qvtest::ok(Value::dict(
                             {{"id", r.param("id")}, {"hosName", "青禾一院"}, {"hosAddress", "人民路1号"}}));
                     });
        // Each department has one sub-department with a name and id of its own, so the text in the
        // right-hand list tells which department is chosen.
        server.route(
            "GET", "/vudadedUza/rest/hospitalSearch/getHosDepartment/{id}", peers::RouteEffect::Reads,
            qvtest::ok(Value::array(
                {Value::dict({{"departDesc", "内科"},
                              {"sublist",
                               Value::array({Value::dict({{"departName", "心内科"}, {"realDepartId", "H001-101"}})})}}),
                 Value::dict({{"departDesc", "儿科"},
                              {"sublist", Value::array({Value::dict(
                                              {{"departName", "新生儿科"}, {"realDepartId", "H001-302"}})})}})})));
        // One doctor whose title is null and whose star count is a string, so the row has to cope
        // with both. The single record is why the tests wait for one doctor row.
        server.route("GET", kDoctors + "{page}/{size}", peers::RouteEffect::Reads,
                     qvtest::ok(Value::dict({{"totals", 1},
                                             {"pageData", Value::array({Value::dict({{"doctor_id", "D001"},
                                                                                     {"name", "李明华"},
                                                                                     {"title_name", Value::null()},
                                                                                     {"star_num", "3"}})})}})));
    }
    void TearDown() override {
        // The script is set through a static call and does not belong to the fixture, so it is
        // dropped here to keep it from the next test.
        pf::MapPoiSearch::clearScript_forTesting();
        DoctorTest::TearDown();
    }
    static void place(const Value& p) { pf::Settings::shared().set("device.location.place", p); }
    std::shared_ptr<qv::QVKFindHosViewController> openFinder() {
        auto s = std::make_shared<qv::QVKFindHosViewController>();
        push(s);
        return s;
    }
    std::vector<RecordedRequest> lists() const { return requestsTo(kList); }
    // The city in the finder's right bar item.
    static std::shared_ptr<pf::UILabel> cityLabel(const std::shared_ptr<qv::QVKFindHosViewController>& finder) {
        auto item = finder->navigationItem()->rightBarButtonItem();
        if (!item || !item->customView()) return nullptr;
        for (const auto& v : item->customView()->subviews())
            if (auto l = std::dynamic_pointer_cast<pf::UILabel>(v)) return l;
        return nullptr;
    }
    // Whether the location manager was left updating: its last start has no stop after it.
    static bool locating() {
        auto calls = pf::CallJournal::shared().entries("CLLocationManager");
        // Read from the newest entry back, so the latest start or stop decides: start, stop, start
        // gives true, and start, stop gives false. A journal with neither gives false.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->call == "stopUpdatingLocation") return false;
            if (it->call == "startUpdatingLocation") return true;
        }
        return false;
    }
    // A null target view means window coordinates, which makes frames of views in different parent
    // views comparable.
    static pf::CGRect onWindow(const pf::UIView& v) { return v.convertRectToView(v.bounds(), nullptr); }
    static pf::CGPoint middle(const pf::CGRect& r) { return {pf::CGRectGetMidX(r), pf::CGRectGetMidY(r)}; }
    static pf::CGFloat width() { return pf::UIScreen::mainScreen()->bounds().size.width; }
    static std::shared_ptr<pf::MapView> mapView() { return pf::visibleViewOfClass<pf::MapView>(); }
    // The hospital page's doctor list: the full-width list under the
    // segments, its first row the department bar over the doctors.
    static std::shared_ptr<pf::UITableView> doctorList() {
        // Full width tells the doctor list from the department panel's lists, which are narrower
        // than the screen.
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
            if (onWindow(*t).size.width == width()) return t;
        return nullptr;
    }
    static std::int64_t doctorRows() {
        auto t = doctorList();
        // Section 0 is the department bar and section 1 the doctors. A missing list and an empty
        // one both give 0, so a 0 proves something only after the network has settled.
        return t && t->numberOfSections() == 2 ? t->numberOfRowsInSection(1) : 0;
    }
    // The department panel's lists: the departments on the left, the
    // chosen one's sub-departments on the right.
    static std::shared_ptr<pf::UITableView> panelList(bool left) {
        for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>()) {
            const auto r = onWindow(*t);
            // Among the lists narrower than the screen, the one that starts at x 0 is the left one
            // and one that starts elsewhere is the right one. Null for both sides is how the tests
            // recognise a closed panel.
            if (r.size.width < width() && (r.origin.x == 0) == left) return t;
        }
        return nullptr;
    }
    static std::string firstSubDepartment() {
        auto right = panelList(false);
        // Row 0 may have no cell or the panel may be closed; either way the result is an empty
        // string, so a comparison fails with a readable message instead of crashing.
        auto cell = right ? right->cellForRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0)) : nullptr;
        return cell ? cell->textLabel()->text() : "";
    }
    // Both answers of the doctors page handled: its doctors and departments.
    void awaitDoctorsPage(std::int64_t doctors) {
        // A recorded department request shows that it was sent, not that its answer was handled,
        // hence settleNetwork afterwards. Called with 0 doctors, the row condition would hold
        // before any answer came.
        until([&] { return doctorRows() == doctors && !requestsTo(kDepartments).empty(); }, "the answers");
        settleNetwork();
    }
    std::string listItem(std::size_t i, const std::string& name) const {
        // at() throws when fewer than i + 1 list requests were made, so callers wait for the
        // request first.
        return qvtest::queryItem(lists().at(i), name);
    }
};

// ---- Finder

TEST_F(HospitalScreensTest, LocatedCityChoosesTheQueryField) {
    // The final 市 is cut from the located city: 上海市 becomes 上海 and is sent as cityName. 北京 is sent
    // as provinceName, with cityName left empty. A city that is nothing but 市 stays whole, since
    // cutting it would leave no name.
    struct Case {
        const char* city;
        const char* label;
        const char* provinceName;
        const char* cityName;
    };
    for (const Case& c :
         {Case{"上海市", "上海", "", "上海"}, Case{"北京市", "北京", "北京", ""}, Case{"市", "市", "", "市"}}) {
        SCOPED_TRACE(c.city);
        // Cleared for each case, so that request 0 below belongs to the finder opened in this
        // round and not to an earlier one.
        server.clearRequests();
        place(Value::dict({{"City", c.city}}));
        auto finder = openFinder();
        settleRequests(1);
        if (std::string(c.city) == "上海市") {
            // One case compares the complete request, which fixes the order of the parameters and
            // shows that unused ones are still sent, empty. The path travels encrypted, so the
            // decrypted form is compared.
            auto r = lists().at(0);
            EXPECT_TRUE(r.pathWasEncrypted);
            EXPECT_EQ(r.decryptedPath + "?" + r.decryptedQuery,
                      kList + "1/1000?provinceId=&cityId=&provinceName=&cityName=上海&grade=&keyWord=");
        }
        EXPECT_EQ(listItem(0, "provinceName"), c.provinceName);
        EXPECT_EQ(listItem(0, "cityName"), c.cityName);
        EXPECT_EQ(cityLabel(finder)->text(), c.label);
        // The bar item holds the whole city label.
        EXPECT_LE(pf::CGRectGetMaxX(cityLabel(finder)->frame()),
                  finder->navigationItem()->rightBarButtonItem()->customView()->frame().size.width);
        EXPECT_EQ(pf::NSUserDefaults::standardUserDefaults().objectForKey("city"), Value(c.label));
        // Once the city is known the location manager must have been stopped, or it would go on
        // updating behind the list.
        EXPECT_FALSE(locating());
        // The answer is awaited before the pop, so it cannot arrive during the next case.
        until([&] { return rows(0) == 2; }, "the hospitals");
        nav_->popViewControllerAnimated(false);
    }
}

// Whatever keeps the city from being found, the finder lists 北京 and leaves no progress overlay
// behind. Of these cases, just the permission that was already denied shows an alert.
TEST_F(HospitalScreensTest, LocationFailuresListBeijing) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        bool alert;
    };
    std::vector<Case> cases{
        {"denied", [] { pf::Settings::shared().set("device.location.authorization", Value("denied")); }, true},
        {"services off", [] { pf::Settings::shared().set("device.location.servicesEnabled", Value(false)); }, false},
        {"no place", [] { place(Value::dict()); }, false},
        {"place without a city",
         [] {
             place(Value::dict({{"State", "浙江省"}}));
         },
         false},
        {"asked and refused",
         [] {
             // Here the permission is still open and grant is the reply to the question. A refusal
             // given at that moment falls back to 北京 without the alert that an earlier denial
             // brings.
             pf::Settings::shared().set("device.location.authorization", Value("notDetermined"));
             pf::Settings::shared().set("device.location.grant", Value("denied"));
         },
         false},
    };
    // Read before any case runs. Settings are shared and outlast a case, so each round first
    // writes these values back; otherwise the denied permission of the first case would decide all
    // the later ones.
    std::map<std::string, Value> defaults;
    for (const char* key : {"device.location.authorization", "device.location.servicesEnabled", "device.location.place",
                            "device.location.grant"})
        defaults[key] = pf::Settings::shared().value(key);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [key, value] : defaults) pf::Settings::shared().set(key, value);
        server.clearRequests();
        c.setUp();
        // Messages of earlier cases may still be in the list, so a new alert is recognised by the
        // growth of the count and not by the list being filled.
        std::size_t alertsBefore = alertMessages().size();
        auto finder = openFinder();
        settleRequests(1);
        EXPECT_EQ(listItem(0, "provinceName"), "北京");
        EXPECT_EQ(listItem(0, "cityName"), "");
        EXPECT_EQ(cityLabel(finder)->text(), "北京");
        EXPECT_FALSE(pf::ProgressHUD::isVisible());
        auto alerts = alertMessages();
        EXPECT_EQ(alerts.size() > alertsBefore, c.alert);
        if (c.alert) {
            EXPECT_EQ(alerts.back(), "未开启定位服务");
        }
        nav_->popViewControllerAnimated(false);
    }
}

TEST_F(HospitalScreensTest, KeywordsTravelAsTypedSaveTheParameterCharacters) {
    auto finder = openFinder();
    settleRequests(1);
    auto bar = pf::visibleViewOfClass<pf::UISearchBar>();
    ASSERT_TRUE(bar);
    // Unescaped, this text would end keyWord at the & and pass 1 as the grade. The checks below
    // expect the whole text in keyWord, an empty grade, and %26 and %3D in the query, while the
    // Chinese characters stay as typed.
    bar->setText("青禾&grade=1");
    finder->searchBarSearchButtonClicked(*bar);
    settleRequests(2);
    EXPECT_EQ(listItem(1, "keyWord"), "青禾&grade=1");
    EXPECT_EQ(listItem(1, "grade"), "");
    EXPECT_NE(lists().at(1).decryptedQuery.find("keyWord=青禾%26grade%3D1"), std::string::npos);
    // Cancel searches the text as it stands.
    bar->setText("中医");
    finder->searchBarCancelButtonClicked(*bar);
    settleRequests(3);
    EXPECT_EQ(listItem(2, "keyWord"), "中医");
    EXPECT_EQ(bar->text(), "中医");
}

TEST_F(HospitalScreensTest, RowsShowTheGradePictureOfTheirOwnHospital) {
    auto finder = openFinder();
    until([&] { return rows(0) == 2; }, "the hospitals");
    auto list = table();
    // Asks the finder for the cell directly, as the table would, so the result does not depend on
    // which rows are visible.
    auto cell = [&](std::int64_t row) {
        return std::dynamic_pointer_cast<qv::HospitalFinderCell>(
            finder->tableViewCellForRowAtIndexPath(*list, pf::NSIndexPath::indexPathForRow(row, 0)));
    };
    // The grade picture of a row: its one image view.
    auto grade = [](const std::shared_ptr<qv::HospitalFinderCell>& row) {
        std::shared_ptr<pf::UIImageView> found;
        for (const auto& v : row->contentView()->subviews())
            if (auto i = std::dynamic_pointer_cast<pf::UIImageView>(v)) found = i;
        return found;
    };
    // Row 1 is 三级乙等, whose picture is 100 wide. Refilled with 三级甲等 the same cell must show 三甲 at
    // 50, so fill has to set the image and its width each time; a reused row would otherwise keep
    // the previous hospital's picture size.
    auto other = cell(1);
    ASSERT_TRUE(grade(other));
    EXPECT_EQ(grade(other)->frame().size.width, 100);
    EXPECT_TRUE(showsText(other, "科室可咨询医生7个"));
    other->fill(hospital("H001", "青禾一院", "三级甲等"));  // the same row reused for a 三甲 hospital
    EXPECT_EQ(grade(other)->frame().size.width, 50);
    EXPECT_EQ(grade(other)->image()->name(), "三甲");
}

// Fixes the order on a tap: the block gets the hospital while no request for its details has been
// made, and the page follows.
TEST_F(HospitalScreensTest, RowTapCallsTheBlockThenOpensTheHospitalPage) {
    auto finder = openFinder();
    until([&] { return rows(0) == 2; }, "the hospitals");
    std::vector<std::string> seen;
    finder->hospitalBlock = [&](const Value& h) {
        seen.push_back(h["id"].stringValue());
        EXPECT_TRUE(requestsTo("/vudadedUza/rest/hospitalSearch/getHospitalInfo/").empty());
    };
    ASSERT_TRUE(pf::UIEvents::selectRow(table(), pf::NSIndexPath::indexPathForRow(0, 0)));
    // Checked without waiting, so the block must have run, exactly once, before selectRow
    // returned. The page is opened later and is therefore awaited.
    EXPECT_EQ(seen, std::vector<std::string>{"H001"});
    until([&] { return std::dynamic_pointer_cast<qv::QVKHosInfoViewController>(top()) != nullptr; }, "the page");
    EXPECT_EQ(pf::NSUserDefaults::standardUserDefaults().objectForKey("hosId"), Value("H001"));
    EXPECT_EQ(top()->title(), "青禾一院");
}

TEST_F(HospitalScreensTest, AnAnswerWithAMessageAlertsAndKeepsTheList) {
    auto finder = openFinder();
    until([&] { return rows(0) == 2; }, "the hospitals");
    // The route is changed after the first list has arrived, so there are two rows that the
    // refused answer could wrongly clear.
    server.route("GET", kList + "{page}/{size}", peers::RouteEffect::Reads, peers::demoRefused("服务维护中"));
    finder->searchBarSearchButtonClicked(*pf::visibleViewOfClass<pf::UISearchBar>());
    until([&] { return !alertMessages().empty() && alertMessages().back() == "服务维护中"; }, "the alert");
    EXPECT_EQ(rows(0), 2);
}

// ---- Chooser and the finder's answer to it

TEST_F(HospitalScreensTest, ChooserPostsItsFiveEntries) {
    // The chooser's own routes: one province, and one city that is returned whichever province id
    // is asked for. With the fixed first row, each list therefore grows to two rows.
    server.route("GET", "/vudadedUza/rest/provinceCity/province", peers::RouteEffect::Reads,
                 qvtest::ok(Value::array({Value::dict({{"id", "33"}, {"provinceDesc", "浙江省"}})})));
    server.route("GET", "/vudadedUza/rest/provinceCity/city/{id}", peers::RouteEffect::Reads,
                 qvtest::ok(Value::array({Value::dict({{"id", "3302"}, {"cityDesc", "杭州市"}})})));
    struct Case {
        const char* what;
        std::vector<std::pair<bool, std::int64_t>> taps;  // (left list, row)
        Value posted;
    };
    auto info = [](const char* pid, const char* cid, const char* pn, const char* cn, const char* label) {
        return Value::dict(
            {{"provinceId", pid}, {"cityId", cid}, {"provinceName", pn}, {"cityName", cn}, {"cityLabel", label}});
    };
    // Row 0 of a list is its fixed entry, so row 1 is the first record: left 1 then right 1 means
    // 浙江省, then 杭州市. The label is the narrowest name chosen: the city, else the province, else 全国.
    // In the last case no province was tapped, so 全部 means the whole country.
    std::vector<Case> cases{
        {"全国", {{true, 0}}, info("", "", "", "", "全国")},
        {"province then 全部", {{true, 1}, {false, 0}}, info("33", "", "浙江省", "", "浙江省")},
        {"浙江 then 杭州", {{true, 1}, {false, 1}}, info("33", "3302", "浙江省", "杭州市", "杭州市")},
        {"全部 with no cities", {{false, 0}}, info("", "", "", "", "全国")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto finder = openFinder();
        until([&] { return rows(0) == 2; }, "the hospitals");
        // The city label opens the chooser.
        ASSERT_TRUE(pf::UIEvents::tap(cityLabel(finder)));
        auto chooser = std::dynamic_pointer_cast<qv::QVKChooseCityViewController>(top());
        ASSERT_TRUE(chooser);
        // The provinces on the left, the cities of the chosen one on the right,
        // each list under its first row (全国, 全部).
        auto side = [](bool left) {
            for (const auto& t : pf::Inspector::visibleViewsOfClass<pf::UITableView>())
                if ((t->convertRectToView(t->bounds(), nullptr).origin.x == 0) == left) return t;
            return std::shared_ptr<pf::UITableView>();
        };
        // Two rows are 全国 and the one province, so the province answer has been handled.
        until([&] { return side(true) && side(true)->numberOfRowsInSection(0) == 2; }, "the provinces");
        EXPECT_TRUE(requestsTo("/vudadedUza/rest/provinceCity/city/").empty());  // none for row 0 at load
        Value posted;
        // The block writes to posted, a local of this round, so the observer must be removed
        // before the round ends.
        pf::NSNotificationCenter::defaultCenter().addObserver(
            this, "LocationNotification", [&](const pf::NSNotification& n) { posted = n.userInfo; });
        for (auto [left, row] : c.taps) {
            auto table = side(left);
            ASSERT_TRUE(table);
            // Counted before the tap, so the wait can see the list grow from 全部 alone to 全部 and
            // 杭州市. Row 0 on the left loads no cities, and waiting after it would never end well.
            const auto cities = side(false)->numberOfRowsInSection(0);
            chooser->tableViewDidSelectRowAtIndexPath(*table, pf::NSIndexPath::indexPathForRow(row, 0));
            if (left && row > 0) until([&] { return side(false)->numberOfRowsInSection(0) > cities; }, "the cities");
        }
        pf::NSNotificationCenter::defaultCenter().removeObserver(this);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(posted.count(), 5u);
        // The finder takes the place and asks again.
        until([&] { return lists().size() == 2 && top() == finder; }, "the finder's new list");
        for (const char* key : {"provinceId", "cityId", "provinceName", "cityName"})
            EXPECT_EQ(listItem(1, key), c.posted[key].stringValue()) << key;
        EXPECT_EQ(cityLabel(finder)->text(), c.posted["cityLabel"].stringValue());
        nav_->popToRootViewControllerAnimated(false);
        // Settling comes before clearing; a request still under way would otherwise be counted in
        // the next case.
        settleNetwork();
        server.clearRequests();
    }
}

// ---- Hospital page

TEST_F(HospitalScreensTest, HospitalPageDoctorsAndDepartments) {
    auto page = std::make_shared<qv::QVKHosInfoViewController>();
    page->setHosInfoDic(Value::dict({{"id", "H001"}, {"hosName", "青禾一院"}}));
    // The id is stored as soon as the dictionary is set, before the page is on screen.
    EXPECT_EQ(pf::NSUserDefaults::standardUserDefaults().objectForKey("hosId"), Value("H001"));
    push(page);
    page->chooseSegment(1);
    // The number is a running total over the test: 2 for the doctors and the departments, 3 once a
    // sub-department has been chosen, 5 after the second doctors page has loaded.
    settleRequests(2);
    auto r = requestsTo(kDoctors).at(0);
    EXPECT_EQ(r.decryptedPath + "?" + r.decryptedQuery,
              kDoctors +
                  "1/50?provinceId=0&cityId=&provinceName=&cityName=&grade=&hosId=H001&departId=&departSubId=&"
                  "diseaseId=&typeCode=&orderType=&userId=10001&keyWord=&realDepartId=");
    awaitDoctorsPage(1);
    EXPECT_FALSE(pf::ProgressHUD::isVisible());

    // The department bar opens the panel: the departments, the first one's
    // sub-departments. A department changes only the right-hand list.
    ASSERT_TRUE(pf::UIEvents::tapText("科室"));
    ASSERT_TRUE(panelList(true) && panelList(false));
    EXPECT_EQ(panelList(true)->numberOfRowsInSection(0), 2);
    EXPECT_EQ(firstSubDepartment(), "心内科");
    // Row 1 is 儿科, whose one sub-department is 新生儿科. The number of doctor requests must stay at 1,
    // because a department by itself does not filter the doctors.
    ASSERT_TRUE(pf::UIEvents::selectRow(panelList(true), pf::NSIndexPath::indexPathForRow(1, 0)));
    EXPECT_EQ(firstSubDepartment(), "新生儿科");
    EXPECT_EQ(requestsTo(kDoctors).size(), 1u);
    // A sub-department asks again, names itself in the bar and closes the panel.
    ASSERT_TRUE(pf::UIEvents::selectRow(panelList(false), pf::NSIndexPath::indexPathForRow(0, 0)));
    settleRequests(3);
    EXPECT_EQ(qvtest::queryItem(requestsTo(kDoctors).at(1), "realDepartId"), "H001-302");
    EXPECT_FALSE(panelList(true) || panelList(false));
    // The department bar is a row of this list, so the row is rebuilt before its text is looked
    // for.
    doctorList()->reloadData();
    EXPECT_TRUE(seen("新生儿科"));
    // A touch in the middle of the list must reach the list or something inside it. A dim layer
    // left behind by the closed panel would be hit instead and block the doctors.
    auto covering = pf::UIEvents::hitView(middle(onWindow(*doctorList())));
    EXPECT_TRUE(covering && covering->isDescendantOfView(doctorList().get())) << "no dim layer over the list";

    // 医生, 简介, 医生: the second doctors page starts over.
    page->chooseSegment(0);
    page->chooseSegment(1);
    settleRequests(5);
    // The sub-department chosen on the first doctors page must not carry over: the new request has
    // an empty realDepartId and the bar reads 科室 again.
    EXPECT_EQ(qvtest::queryItem(requestsTo(kDoctors).back(), "realDepartId"), "");
    awaitDoctorsPage(1);
    doctorList()->reloadData();
    EXPECT_TRUE(seen("科室"));
    EXPECT_FALSE(seen("新生儿科"));

    // Back with the panel open leaves nothing of it on screen.
    ASSERT_TRUE(pf::UIEvents::tapText("科室"));
    ASSERT_TRUE(panelList(true));
    // The panel lies on the window and not in the page's view, so it does not go away with the
    // page; dismissView has to remove it.
    page->dismissView();
    EXPECT_FALSE(panelList(true) || panelList(false));
}

TEST_F(HospitalScreensTest, AFailedDoctorsAnswerStillDismissesTheOverlay) {
    // Just the doctors fail; the departments still get their normal answer. The overlay must go
    // although one of the two loads ended in an error.
    server.route("GET", kDoctors + "{page}/{size}", peers::RouteEffect::Reads, peers::Answer::text("boom", 500));
    auto page = std::make_shared<qv::QVKHosInfoViewController>();
    page->setHosInfoDic(Value::dict({{"id", "H001"}}));
    push(page);
    page->chooseSegment(1);
    settleRequests(2);
    until([&] { return !requestsTo(kDepartments).empty(); }, "the departments");
    // Both checks below would also hold before anything was answered, so the answers have to be
    // handled first.
    settleNetwork();
    EXPECT_FALSE(pf::ProgressHUD::isVisible());
    EXPECT_EQ(doctorRows(), 0);
}

// ---- Map page

TEST_F(HospitalScreensTest, EveryPictureOfTheHospitalScreensIsDrawn) {
    // Three hospitals with three different grades, so that each grade picture is needed in the
    // list at once.
    server.route("GET", kList + "{page}/{size}", peers::RouteEffect::Reads,
                 qvtest::ok(Value::dict({{"pageData", Value::array({hospital("H001", "青禾一院", "三级甲等"),
                                                                    hospital("H002", "青禾二院", "二级甲等"),
                                                                    hospital("H003", "青禾中医院", "三级乙等")})}})));
    auto finder = openFinder();
    until([&] { return rows(0) == 3; }, "the hospitals");
    // Forces the rows to be laid out now, since pictures can be checked only in cells that exist.
    table()->layoutIfNeeded();
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{}) << "bar pin, three grades";

    auto page = std::make_shared<qv::QVKHosInfoViewController>();
    page->setHosInfoDic(Value::dict({{"id", "H001"}, {"hosAddress", "人民路1号"}, {"hosTelephone", "0571-1"}}));
    push(page);
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{}) << "introduction";
    page->chooseSegment(1);
    awaitDoctorsPage(1);
    // A doctor's five stars of 15 points stand under the photo, and no text
    // of the row lies over them.
    int starRows = 0;
    for (const auto& cell : doctorList()->visibleCells())
        for (const auto& v : cell->contentView()->subviews())
            if (auto stars = std::dynamic_pointer_cast<qv::RateView>(v)) {
                ++starRows;
                // The stars span y 57 to 72. Five stars of 15 points take 75 of the 85 points of
                // width. Label frames are compared directly, because labels and stars share the
                // same content view; empty labels are skipped, as they draw nothing.
                EXPECT_EQ(stars->frame(), pf::CGRectMake(11, 57, 85, 15));
                ASSERT_EQ(stars->subviews().size(), 5u);
                for (const auto& star : stars->subviews()) EXPECT_EQ(star->frame().size, pf::CGSizeMake(15, 15));
                for (const auto& other : cell->contentView()->subviews())
                    if (auto text = std::dynamic_pointer_cast<pf::UILabel>(other); text && !text->text().empty()) {
                        EXPECT_FALSE(pf::CGRectIntersectsRect(text->frame(), stars->frame())) << text->text();
                    }
            }
    // Guards the loop above, which would pass without checking anything if no row had stars. One
    // doctor means one row with stars.
    EXPECT_EQ(starRows, 1);
    ASSERT_TRUE(pf::UIEvents::tapText("科室"));  // the department panel on the window
    // Checked from the window, because the open panel is not inside the navigation controller's
    // view.
    EXPECT_EQ(qvtest::missingPictures(*window_), std::set<std::string>{}) << "doctors and departments";
    page->dismissView();

    auto map = std::make_shared<qv::QVKHospitalViewController>();
    push(map);
    // The script holds whether the search is accepted, the result code and the places found. It
    // must be set before the position is delivered, since the delivery starts the search.
    pf::MapPoiSearch::setScript_forTesting({true, 0, {{"黄焖鸡A", "", {30.10, 120.20}, ""}}});
    map->startLocation();
    map->locService()->deliverLocation_forTesting({{30.1, 120.2}});
    until([&] { return mapView()->annotations().size() == 1; }, "the pin");
    EXPECT_EQ(qvtest::missingPictures(*nav_->view()), std::set<std::string>{}) << "map";
}

// Follows three positions through the page: a search that finds places, one that ends with code 2,
// and one that is refused.
TEST_F(HospitalScreensTest, MapPageSearchesAtEachPositionAndPinsThePlaces) {
    auto map = std::make_shared<qv::QVKHospitalViewController>();
    push(map);
    pf::MapPoiSearch::setScript_forTesting({true,
                                            0,
                                            {{"黄焖鸡A", "", {30.10, 120.20}, ""},
                                             {"黄焖鸡B", "", {30.11, 120.21}, ""},
                                             {"黄焖鸡C", "", {30.09, 120.19}, ""}}});
    map->startLocation();
    // Cleared between the start and the delivery, so the search found below can come only from the
    // delivered position.
    pf::CallJournal::shared().clear();
    map->locService()->deliverLocation_forTesting({{30.1, 120.2}});
    // Read at once, so the search has to be started during the delivery itself. Its result comes
    // later, which is why the pins are awaited.
    auto search = pf::CallJournal::shared().last("MapPoiSearch", "poiSearchNearBy");
    EXPECT_EQ(search.args["pageIndex"], Value(1));
    EXPECT_EQ(search.args["pageCapacity"], Value(10));
    EXPECT_EQ(search.args["radius"], Value(10000));
    EXPECT_EQ(search.args["keyword"], Value("黄焖鸡"));
    // An accepted search ends the locating: the service stops and the user's own position is no
    // longer shown.
    EXPECT_FALSE(map->locService()->isRunning());
    EXPECT_FALSE(mapView()->showsUserLocation());
    until([&] { return mapView()->annotations().size() == 3; }, "the pins");
    std::vector<std::string> titles;
    for (const auto& a : mapView()->annotations()) {
        titles.push_back(a->title);
        auto view = std::dynamic_pointer_cast<pf::MapPinAnnotationView>(mapView()->viewForAnnotation(a));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->reuseIdentifier(), "xidanMark");
        EXPECT_TRUE(view->canShowCallout && view->animatesDrop && !view->draggable);
        // Each pin must lie inside the visible map, so the region has to take in all three places
        // and not just the position searched from.
        EXPECT_TRUE(pf::CGRectContainsPoint(mapView()->bounds(), view->center()));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"黄焖鸡A", "黄焖鸡B", "黄焖鸡C"}));
    EXPECT_EQ(pf::CallJournal::shared().last("MapView", "showAnnotations").args["count"], Value(3));

    // Code 2: the pins go and nothing else comes.
    pf::MapPoiSearch::setScript_forTesting({true, 2, {{"黄焖鸡D", "", {30.1, 120.2}, ""}}});
    // The first search stopped the service, so it is started again before another position is
    // delivered.
    map->locService()->startUserLocationService();
    map->locService()->deliverLocation_forTesting({{30.2, 120.3}});
    until([&] { return mapView()->annotations().empty(); }, "the pins gone");
    EXPECT_TRUE(mapView()->showsUserLocation());

    // A refused search leaves the map and the service as they were.
    pf::MapPoiSearch::setScript_forTesting({false, 0, {}});
    map->locService()->startUserLocationService();
    map->locService()->deliverLocation_forTesting({{30.3, 120.4}});
    // Unlike the accepted search above, which stopped the service, a refused one leaves it
    // running.
    EXPECT_TRUE(map->locService()->isRunning());
    // The black box on the map does nothing.
    ASSERT_TRUE(pf::UIEvents::tapAt(middle(map->view()->convertRectToView({0, 300, 100, 50}, nullptr))));
}

}  // namespace hospital_screens_test
