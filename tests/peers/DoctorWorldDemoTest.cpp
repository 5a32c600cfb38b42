// The demo's doctor world: the search filtered and paged, follow state, an
// accepted comment among the ratings, the photos, and the world's own
// coherence with the home tab's recommended doctors and with the hospital's
// doctors.
#include <gtest/gtest.h>

#include <httplib.h>

#include <map>
#include <set>

#include "peers/DemoSupport.h"
#include "peers/DoctorWorldDemo.h"
#include "peers/HospitalDemo.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "tests/peers/DemoServerTest.h"

using pf::Value;

namespace {

// GoogleTest builds a new fixture for every test, so a follow or comment made in one test is not
// seen by the next.
class DoctorWorldDemoTest : public qvtest::DemoServerTest<peers::DoctorWorldDemo> {
protected:
    DoctorWorldDemoTest() : DemoServerTest(peers::doctorWorldDataFile()) {}
    // Asks for pages of 50 and returns the answer's data, which holds totals for the whole result
    // and pageData for this page. The query travels inside the encrypted tail, just as the caller
    // wrote it.
    Value search(const std::string& query, int page = 1) {
        return rest("GET", "doctorSearch/doctorList/" + std::to_string(page) + "/50?" + query)["data"];
    }
};

TEST_F(DoctorWorldDemoTest, TheSearchFiltersByEveryParameterAndPagesByTotals) {
    Value all = search("provinceId=0&cityId=&userId=&keyWord=");
    std::int64_t totals = all["totals"].integerValue();
    // More than 50 doctors are needed for a second page to exist.
    EXPECT_GE(totals, 55);
    EXPECT_EQ(all["pageData"].count(), 50u);
    // The second page holds the rest: 55 doctors would leave 5. This also limits the data to 100
    // doctors, since a page stops at 50.
    EXPECT_EQ(search("provinceId=0", 2)["pageData"].count(), static_cast<std::size_t>(totals - 50));
    Value first = all["pageData"][0];
    EXPECT_EQ(first["doctor_id"], "D001");
    EXPECT_EQ(first["name"], "李明华");
    EXPECT_EQ(first["hos_name"], "青禾市第一人民医院");
    // rfind with position 0 tests for a prefix; the port after it differs from run to run.
    EXPECT_EQ(first["upload_attachment_url"].stringValue().rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_TRUE(first["titleId"].isNil()) << "only the row's own fields";

    // A query, and what must be true of every doctor it returns.
    struct Case {
        std::string query;
        std::function<bool(const Value&)> holds;
    };
    // Where the row has no field for the parameter itself, the check reads a related one:
    // typeCode=5 by videoFlag, typeCode=4 by appFlag and titleId=231 by the title's name.
    std::vector<Case> cases{
        {"provinceId=33&provinceName=浙江省",
         [](const Value& d) { return d["hos_name"].stringValue().find("市") != std::string::npos; }},
        {"typeCode=5", [](const Value& d) { return d["videoFlag"].integerValue() == 1; }},
        {"typeCode=4", [](const Value& d) { return d["appFlag"].integerValue() == 1; }},
        {"titleId=231", [](const Value& d) { return d["title_name"] == "主任医师"; }},
        {"hosId=H002", [](const Value& d) { return d["hos_name"] == "青禾市妇幼保健院"; }},
        {"departId=1&departSubId=101", [](const Value& d) { return d["desc_sub"] == "心内科"; }},
        {"keyWord=李明华", [](const Value& d) { return d["name"] == "李明华"; }},
    };
    for (const auto& c : cases) {
        Value found = search(c.query);
        // The two bounds go together: above zero, so the loop below has rows to check, and below
        // the unfiltered total, so a parameter the server ignored would be noticed.
        EXPECT_GT(found["totals"].integerValue(), 0) << c.query;
        EXPECT_LT(found["totals"].integerValue(), totals) << c.query;
        for (const auto& d : found["pageData"].arrayValue())
            EXPECT_TRUE(c.holds(d)) << c.query << " " << d["doctor_id"].stringValue();
    }
    // Filters given together must all apply, and this combination leaves no doctor.
    EXPECT_EQ(search("grade=1&grade=3&hosId=H003&titleId=231&typeCode=5&cityId=4401")["totals"].integerValue(), 0);

    EXPECT_EQ(rest("GET", "provinceCity/province")["data"][0]["provinceDesc"], "浙江省");
    EXPECT_EQ(rest("GET", "provinceCity/city/33")["data"][0]["cityDesc"], "青禾市");
    EXPECT_EQ(rest("GET", "dict/departmentSub/1")["data"][0]["desc"], "心内科");
}

TEST_F(DoctorWorldDemoTest, FollowStateFeedsTheDetailAndTheFollowedList) {
    EXPECT_EQ(rest("GET", "doctorSearch/doctorDetail/D002?userId=10001")["data"]["attentionFlag"], "0");
    EXPECT_EQ(rest("GET", "attention/addDocAttention/10001/U/D002/AD")["success"], "true");
    EXPECT_EQ(rest("GET", "doctorSearch/doctorDetail/D002?userId=10001")["data"]["attentionFlag"], "1");
    // The follow belongs to user 10001; a detail asked without a user still shows "0".
    EXPECT_EQ(rest("GET", "doctorSearch/doctorDetail/D002?userId=")["data"]["attentionFlag"], "0");
    std::set<std::string> listed;
    // The user may follow other doctors from the data file, so the test looks for D002 among the
    // ids and does not compare the whole list.
    Value followed = rest("GET", "attention/getAttDocList/10001/AD/1/15");
    for (const auto& d : followed["data"]["pageData"].arrayValue()) listed.insert(d["doctor_id"].stringValue());
    EXPECT_TRUE(listed.count("D002"));
    rest("GET", "attention/cancelAttention/10001/D002/AD");
    EXPECT_EQ(rest("GET", "doctorSearch/doctorDetail/D002?userId=10001")["data"]["attentionFlag"], "0");
}

TEST_F(DoctorWorldDemoTest, DetailsCarryTheServicesTheScreensNeed) {
    Value d1 = rest("GET", "doctorSearch/doctorDetail/D001?userId=")["data"];
    EXPECT_EQ(d1["yizhen"]["isopenclinic"], "1");
    EXPECT_GT(d1["yizhen"]["waiting_num"].integerValue(), 0);
    // D002 is the contrast to D001: its clinic has nobody waiting.
    EXPECT_EQ(rest("GET", "doctorSearch/doctorDetail/D002?userId=")["data"]["yizhen"]["waiting_num"].integerValue(), 0);
    bool onSale = false;
    for (const auto& o : d1["videozx"].arrayValue()) onSale = onSale || o["isSale"] == "1";
    EXPECT_TRUE(onSale);
    // The clinic times follow today: all still to come, shown by their day.
    ASSERT_GT(d1["yuyue"].count(), 0u);
    for (const auto& t : d1["yuyue"].arrayValue()) {
        std::string date = t["schedule_date"].stringValue();
        // Dates written yyyy-MM-dd sort as text in calendar order, so string comparison is enough.
        // Both bounds are strict: today itself is refused.
        EXPECT_GT(date, peers::demoDay(0));
        EXPECT_LT(date, peers::demoDay(30));
        // The month and day keep their leading zeros: "2026-01-05" is shown as "01月05日".
        EXPECT_EQ(t["show_date"].stringValue(), date.substr(5, 2) + "月" + date.substr(8, 2) + "日");
    }

    // Page 1 must be full and page 2 not empty, so D001 needs at least 11 articles; page 3 is past
    // the end only while there are no more than 20.
    Value page1 = rest("GET", "article/articleList/D001/0/1/10?acId=")["data"]["articleList"];
    Value page2 = rest("GET", "article/articleList/D001/0/2/10?acId=")["data"]["articleList"];
    EXPECT_EQ(page1["pageData"].count(), 10u);
    EXPECT_GT(page2["pageData"].count(), 0u);
    EXPECT_EQ(rest("GET", "article/articleList/D001/0/3/10?acId=")["data"]["articleList"]["pageData"],
              page2["pageData"])
        << "past the end, the last page again";
    EXPECT_EQ(rest("GET", "doctorSearch/doctorDetail/D999?userId=")["success"], "false");
}

TEST_F(DoctorWorldDemoTest, AnAcceptedCommentJoinsTheRatings) {
    // Taken before the comment is posted, so the test does not depend on how many ratings the data
    // file holds.
    auto before = demo.ratings("D003").count();
    // The text is escaped because a bare "&" would end the result parameter. It must be stored
    // decoded, as "a&b?c", and listed first.
    EXPECT_EQ(rest("POST", "adv/evaluteOrder/10001/D003?result=a%26b%3Fc&items=")["success"], "true");
    Value listed = rest("GET", "orderEvaluate/evaluation/D003?pageNo=1&pageSize=1000")["data"];
    EXPECT_EQ(listed["totals"].integerValue(), static_cast<std::int64_t>(before + 1));
    EXPECT_EQ(listed["pageData"][0]["evaluate_result"], "a&b?c");
    // An empty comment is refused.
    EXPECT_EQ(rest("POST", "adv/evaluteOrder/10001/D003?result=&items=")["success"], "false");
}

TEST_F(DoctorWorldDemoTest, PhotosComeFromTheDataFolderByPlainNameOnly) {
    auto res = client->Get("/peers/photos/D001.png");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    // A PNG file starts with one byte that is not text, followed by the letters PNG, hence the
    // offset of 1.
    EXPECT_EQ(res->body.substr(1, 3), "PNG");
    // An escaped step out of the folder, a name that is not a picture, and an escaped absolute
    // path that does end in .png: the extension alone must not be enough.
    for (const char* bad :
         {"/peers/photos/..%2Fworld.json", "/peers/photos/world.json", "/peers/photos/%2Fetc%2Fpasswd.png"}) {
        auto r = client->Get(bad);
        ASSERT_TRUE(r) << bad;
        EXPECT_EQ(r->status, 404) << bad;
    }
}

}  // namespace

namespace {

TEST_F(DoctorWorldDemoTest, HospitalsByPlaceAndKeywordWithDepartmentsOfTheDoctorWorld) {
    // Returns the names in the order the server lists them, so the comparisons below check the
    // order too.
    auto names = [&](const std::string& query) {
        std::vector<std::string> out;
        Value data = rest("GET", "hospitalSearch/hospitalList/1/1000?" + query)["data"];
        for (const auto& h : data["pageData"].arrayValue()) out.push_back(h["hosName"].stringValue());
        return out;
    };
    // Ends with an open cityName=, so the caller's text starts with the city's name, or with "&"
    // for no city.
    const std::string base = "provinceId=&cityId=&provinceName=&cityName=";
    std::vector<std::string> qinghe{"青禾市第一人民医院", "青禾市妇幼保健院", "青禾市中医院"};
    EXPECT_EQ(names(base + "青禾&grade=&keyWord="), qinghe);
    // The city's id alone must find the same hospitals as its name did.
    EXPECT_EQ(names("provinceId=&cityId=3301&provinceName=&cityName=&grade=&keyWord="), qinghe);
    EXPECT_EQ(names(base + "青禾&grade=&keyWord=中医"), std::vector<std::string>{"青禾市中医院"});
    // A place without hospitals gives an empty list.
    EXPECT_EQ(names("provinceId=&cityId=&provinceName=北京&cityName=&grade=&keyWord="), std::vector<std::string>{});
    EXPECT_EQ(names("provinceId=33&cityId=&provinceName=浙江省&cityName=&grade=&keyWord=").size(), 4u);
    EXPECT_EQ(names(base + "&grade=&keyWord=").size(), 9u);
    // An escaped keyword is read back as typed.
    EXPECT_EQ(names(base + "&grade=&keyWord=%E4%B8%AD%E5%8C%BB"), std::vector<std::string>{"青禾市中医院"});

    Value first =
        rest("GET", "hospitalSearch/hospitalList/1/1000?" + base + "青禾&grade=&keyWord=")["data"]["pageData"][0];
    EXPECT_EQ(first["gradeName"], "三级甲等");
    EXPECT_EQ(first["doctorNum"].integerValue(), 7);
    Value info = rest("GET", "hospitalSearch/getHospitalInfo/H001")["data"];
    EXPECT_EQ(info["hosAddress"], "青禾市人民路1号");
    EXPECT_EQ(rest("GET", "hospitalSearch/getHospitalInfo/H999")["success"], "false");

    // Every sub-department filters the doctor search to that hospital's doctors.
    Value departments = rest("GET", "hospitalSearch/getHosDepartment/H001")["data"];
    // Adds up the search totals of the sub-departments. The sum must equal the hospital's
    // doctorNum of 7, so a doctor found under two sub-departments, or under none, would upset it.
    std::size_t doctors = 0;
    for (const auto& d : departments.arrayValue())
        for (const auto& sub : d["sublist"].arrayValue()) {
            Value found = search("hosId=H001&realDepartId=" + sub["realDepartId"].stringValue());
            EXPECT_GE(found["totals"].integerValue(), 1) << sub["departName"].stringValue();
            doctors += found["totals"].integerValue();
        }
    EXPECT_EQ(doctors, static_cast<std::size_t>(first["doctorNum"].integerValue()));
}

}  // namespace

namespace {

// The hospital's doctors are the doctor world's: same name, same hospital,
// a department of the same kind; and every visit, bill and booking of the
// hospital names the department its doctor sits in.
TEST(DemoWorldCoherence, TheHospitalsDoctorsSitWhereTheDoctorWorldHasThem) {
    // No server runs here; the two data files are compared directly. An unreadable file becomes an
    // empty string, which the check for dictionaries below turns into a failure.
    Value hospital = pf::parseJSON(pf::readFile(peers::hospitalDemoDataFile()).value_or(""));
    Value world = pf::parseJSON(pf::readFile(peers::doctorWorldDataFile()).value_or(""));
    ASSERT_TRUE(hospital.isDict() && world.isDict());
    // Finds a doctor of the world by id, or gives an empty Value, which the caller catches with
    // isDict().
    auto worldDoctor = [&](const Value& id) {
        for (const Value& d : world["doctors"].arrayValue())
            if (d["doctor_id"] == id) return d;
        return Value();
    };
    // An unknown department id gives an empty string, which then fails the comparison with the
    // group's name.
    auto worldDepartment = [&](const Value& id) {
        for (const Value& d : world["departments"].arrayValue())
            if (d["id"] == id) return d["desc"].stringValue();
        return std::string();
    };
    // Keyed by name because the records checked below are matched by doctorName. Two hospital
    // doctors of the same name would share one entry, and the later would win.
    std::map<std::string, std::string> departmentOf;  // doctor's name → sub-department's name
    for (const Value& d : hospital["doctors"].arrayValue()) {
        // The hospital keeps departments in two levels. The doctor's code is that of a child: sub
        // takes the child's name and group its parent's.
        std::string group, sub;
        for (const Value& g : hospital["departments"].arrayValue())
            for (const Value& c : g["children"].arrayValue())
                if (c["departmentCode"] == d["departmentCode"])
                    group = g["departmentName"].str(), sub = c["departmentName"].str();
        const std::string& name = d["doctorName"].str();
        ASSERT_FALSE(sub.empty()) << name << " sits in no department of the hospital";
        departmentOf[name] = sub;
        // The hospital's doctorCode and the world's doctor_id must be the same id.
        Value w = worldDoctor(d["doctorCode"]);
        ASSERT_TRUE(w.isDict()) << name;
        EXPECT_EQ(w["name"], std::string_view(name));
        EXPECT_EQ(w["hos_name"], "青禾市第一人民医院") << name;
        // Only the upper level is compared with the world; the sub-department is kept for the
        // records below.
        EXPECT_EQ(worldDepartment(w["departId"]), group) << name;
    }
    // An empty list fails, since the loop would otherwise pass without checking anything. A failed
    // ASSERT leaves only this lambda, so the lists after it are still checked.
    auto check = [&](const Value& list, const char* departmentKey) {
        ASSERT_GT(list.count(), 0u);
        for (const Value& r : list.arrayValue()) {
            auto it = departmentOf.find(r["doctorName"].str());
            // Records naming a doctor who is not in the hospital's own list are passed over.
            if (it != departmentOf.end()) {
                EXPECT_EQ(r[departmentKey].str(), it->second) << it->first;
            }
        }
    };
    check(hospital["registrations"], "departmentName");
    check(hospital["appointments"], "departmentName");
    // Locked numbers hold the department's name under a different key, which is why the key is a
    // parameter.
    check(hospital["lockedNumbers"], "admDept");
    check(hospital["payments"]["visits"], "departmentName");
}

}  // namespace
