// The doctor search's address in its three orders and the paging by
// `totals`.
#include <gtest/gtest.h>

#include "home/DoctorQuery.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

using pf::Value;
using qv::DoctorListPaging;
using qv::DoctorQuery;

namespace {

// Compares the addresses DoctorQuery builds as whole strings, one for each order, then feeds
// DoctorListPaging replies page by page to see when it stops expecting more. The fixture sets the
// server address before each test, because the expected strings begin with it.
class DoctorQueryTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        pf::Settings::shared().set("server.product", Value("http://h"));
    }
};

TEST_F(DoctorQueryTest, EveryParameterInEachOrderWithPlainValues) {
    DoctorQuery q;
    q.userId = "10001";
    const std::string base = "http://h/vudadedUza/rest/doctorSearch/doctorList/";
    // Without a third argument the page size is 50, hence 1/50; the hospital case below passes 10
    // and gets 3/10. An unset provinceId is sent as 0, while the other unset fields keep their
    // name with an empty value.
    EXPECT_EQ(q.url(DoctorQuery::Order::Standard, 1),
              base +
                  "1/50?provinceId=0&cityId=&provinceName=&cityName=&grade=&hosId=&departId=&departSubId=&"
                  "diseaseId=&typeCode=&titleId=&orderType=&userId=10001&keyWord=");

    DoctorQuery r;
    r.typeCode = "5";
    EXPECT_EQ(r.url(DoctorQuery::Order::RegionFinder, 1),
              base +
                  "1/50?provinceId=0&cityId=&provinceName=&cityName=&grade=&hosId=&departId=&departSubId=&"
                  "realDepartId=&diseaseId=&typeCode=5&titleId=&orderType=&userId=&keyWord=");

    DoctorQuery h;
    h.provinceId = "33";
    h.provinceName = "浙江省";
    h.hosId = "H001";
    h.realDepartId = "R 1&";
    h.titleId = "231";  // no titleId in this order
    EXPECT_EQ(h.url(DoctorQuery::Order::HospitalPage, 3, 10),
              base +
                  "3/10?provinceId=33&cityId=&provinceName=浙江省&cityName=&grade=&hosId=H001&departId=&"
                  "departSubId=&diseaseId=&typeCode=&orderType=&userId=&keyWord=&realDepartId=R 1&");
}

TEST_F(DoctorQueryTest, PagesUntilTheRowsReachTotals) {
    auto page = [](int rows, Value totals) {
        Value data = Value::array();
        for (int i = 0; i < rows; ++i) data.addObject(Value::dict({{"doctor_id", "D1"}}));
        return Value::dict({{"pageData", data}, {"totals", totals}});
    };
    DoctorListPaging p;
    EXPECT_TRUE(p.apply(page(50, 120)));
    EXPECT_TRUE(p.hasNext());
    // Totals given as text count like a number: 100 rows are held now, still short of 120.
    EXPECT_TRUE(p.apply(page(50, "120")));
    EXPECT_TRUE(p.hasNext());
    EXPECT_TRUE(p.apply(page(20, 120)));
    EXPECT_FALSE(p.hasNext());
    EXPECT_EQ(p.rows().count(), 120u) << "the same doctor on every page is listed each time";

    // The 500 makes this check count: had it been stored, 120 rows would fall short of it and
    // hasNext would turn true.
    EXPECT_FALSE(p.apply(Value::dict({{"pageData", "x"}, {"totals", 500}})));
    EXPECT_FALSE(p.hasNext()) << "no array: nothing changes";
    p.reset();
    p.apply(page(50, Value()));
    EXPECT_FALSE(p.hasNext()) << "missing totals count as 0";
    p.reset();
    // The boundary case: 50 rows against totals of 50 end the paging.
    p.apply(page(50, 50));
    EXPECT_FALSE(p.hasNext());
}

}  // namespace
