// The demo's shop orders: saveOrder prices the lines in fen from the shop's
// medicines (goods, and goods plus freight under 100), refuses a medicine
// out of stock with status "301", and puts the order in the user's
// medicine orders; the addresses are saved, changed and deleted per user.
#include <ctime>

#include "peers/ConsultDemo.h"
#include "peers/ShopDemo.h"
#include "peers/ShopOrdersDemo.h"
#include "tests/peers/DemoServerTest.h"

namespace {

using pf::Value;

// The shop's orders over the consultation demo they join and the shop's
// medicines (板蓝根颗粒 1006 at 10, 蒙脱石散 1008 at 9.9, 枸杞子 1012 none in
// stock).
struct ShopOrdersWorld {
    // Members are built in the order they are declared, so consult and medicines must stay above
    // shop, whose initialiser takes them both.
    peers::ConsultDemo consult;
    peers::ShopDemo medicines;
    peers::ShopOrdersDemo shop{consult, medicines};
    // The && chain stops at the first demo that fails to load and leaves its message in error.
    // Only the orders demo reads the file passed in; the other two load their own data.
    bool load(const std::string& file, std::string* error) {
        return consult.load(peers::consultDemoDataFile(), error) &&
               medicines.load(peers::shopDemoDataFolder(), error) && shop.load(file, error);
    }
    // The three demos share one server, so an order posted to the shop can be read back through
    // the consultation demo's order list.
    void install(peers::ProductServer& server) {
        consult.install(server);
        medicines.install(server);
        shop.install(server);
    }
};

// The base fixture gets the three demos as if they were one: ShopOrdersWorld offers the same load
// and install that it would use on a single demo.
class ShopOrdersDemoTest : public qvtest::DemoServerTest<ShopOrdersWorld> {
protected:
    ShopOrdersDemoTest() : DemoServerTest(peers::shopOrdersDemoDataFile()) {}
    // Builds a saveOrder body for user 10001 around the given lines. These go in as raw JSON
    // without quotes, so the argument must be a complete array, and "[]" makes an order with no
    // lines.
    static std::string order(const std::string& lines) {
        return R"({"userId":"10001","orderDetail":)" + lines +
               R"(,"orderAddress":{"address":"北京 通州  运河西大街 1 号","province":"北京","city":"通州",)"
               R"("country":"","mobilePhone":"13800000000","username":"王小明"},"invoiceInfo":"0",)"
               R"("invoiceType":"1","invoiceTitle":"个人"})";
    }
};

TEST_F(ShopOrdersDemoTest, SaveOrderPricesInFenAndJoinsTheMedicineOrders) {
    // In the first case 1 x 9.90 + 9 x 10.00 = 99.90, which is under 100, so 8.00 freight makes
    // the share 107.90. In the second 10 x 10.00 = 100.00 reaches the limit and no freight is
    // added. The lines mix numbers and strings for medicineId and buyAmount, and both forms have
    // to be accepted.
    struct Case {
        const char* lines;
        const char* total;
        const char* share;
    } cases[] = {
        {R"([{"medicineId":1008,"buyAmount":1},{"medicineId":"1006","buyAmount":9}])", "99.90", "107.90"},
        {R"([{"medicineId":"1006","buyAmount":"10","id":"502"}])", "100.00", "100.00"},
    };
    // The count is taken before the first order, so the checks on it don't depend on how many
    // orders the data file holds.
    std::size_t before = demo.consult.medicineOrders("10001").count();
    for (const auto& c : cases) {
        Value answer = rest("POST", "medicineOrder/saveOrder", order(c.lines));
        ASSERT_EQ(answer["success"], "true") << c.lines;
        // The newest order stands at index 0, so this is the one just placed. It is read from the
        // consultation demo, not the shop, which proves that the order was handed over.
        Value placed = demo.consult.medicineOrders("10001")[0];
        EXPECT_EQ(placed["orderNo"], answer["data"]["orderNo"]);
        EXPECT_EQ(placed["id"], answer["data"]["orderId"]);
        EXPECT_EQ(placed["totalAmount"], c.total);
        EXPECT_EQ(placed["shareAmount"], c.share);
        EXPECT_EQ(placed["status"], "0");
        // The two spaces inside the address must survive: the text is kept as sent, not tidied up.
        EXPECT_EQ(placed["address"], "北京 通州  运河西大街 1 号");
        EXPECT_EQ(placed["orderDetail"].count(), pf::parseJSON(c.lines).count());
    }
    EXPECT_EQ(demo.consult.medicineOrders("10001").count(), before + 2);
    // The orders tab lists the new order first.
    Value listed = rest("GET", "medicineOrder/orderList/10001/1/10");
    EXPECT_EQ(listed["data"]["pageData"][0]["orderNo"], demo.consult.medicineOrders("10001")[0]["orderNo"]);
    EXPECT_EQ(listed["data"]["pageData"][0]["statusDesc"], "待付款");

    // The first line is in stock and the second is not. One such line refuses the whole order, and
    // data is still an object so that a client can read into it.
    Value refused = rest("POST", "medicineOrder/saveOrder",
                         order(R"([{"medicineId":1006,"buyAmount":1},{"medicineId":1012,"buyAmount":1}])"));
    EXPECT_EQ(refused["success"], "false");
    EXPECT_EQ(refused["status"], "301");
    EXPECT_TRUE(refused["data"].isDict());
    // An amount of zero, an unknown medicine and an order without lines are refused too.
    for (const char* bad : {R"([{"medicineId":1006,"buyAmount":0}])", R"([{"medicineId":99,"buyAmount":1}])", "[]"})
        EXPECT_EQ(rest("POST", "medicineOrder/saveOrder", order(bad))["success"], "false") << bad;
    // Still only the two orders from the cases above: a refused order stores nothing, not even its
    // lines that were in stock.
    EXPECT_EQ(demo.consult.medicineOrders("10001").count(), before + 2);
}

TEST_F(ShopOrdersDemoTest, AnOrderIsDatedByTheClockOfThePhonesZone) {
    // The phone's zone (China) is eight hours ahead of UTC all year round,
    // whatever zone the server's machine keeps.
    auto chinaNow = [](const char* format) {
        // Shifting the time by eight hours and then splitting it as UTC gives China's clock
        // without consulting the machine's own zone, which localtime would do.
        std::time_t at = std::time(nullptr) + 8 * 3600;
        std::tm tm{};
        gmtime_r(&at, &tm);
        char text[32];
        std::strftime(text, sizeof text, format, &tm);
        return std::string(text);
    };
    // The clock is read on both sides of the request because the minute, or even the day, may
    // change while it runs. Either reading is then a correct answer.
    std::string before = chinaNow("%Y-%m-%d %H:%M"), dayBefore = chinaNow("%Y%m%d");
    Value answer = rest("POST", "medicineOrder/saveOrder", order(R"([{"medicineId":1006,"buyAmount":1}])"));
    std::string after = chinaNow("%Y-%m-%d %H:%M"), dayAfter = chinaNow("%Y%m%d");
    ASSERT_EQ(answer["success"], "true");
    Value placed = demo.consult.medicineOrders("10001")[0];
    std::string made = placed["createTime"].stringValue();
    EXPECT_TRUE(made == before || made == after) << made << " is not " << before;
    std::string number = placed["orderNo"].stringValue();
    // An order number begins with M and the eight digits of China's date, such as M20260105.
    EXPECT_TRUE(number.starts_with("M" + dayBefore) || number.starts_with("M" + dayAfter)) << number;
}

TEST_F(ShopOrdersDemoTest, AddressesAreSavedChangedAndDeletedPerUser) {
    // The data file gives user 10001 one address, so the one added next is found at index 1.
    ASSERT_EQ(rest("GET", "consigneeAddress/getAddressList/10001")["data"].count(), 1u);
    // An empty id asks for a new address. The name holds an escaped quotation mark, which must
    // come back as a plain one and not break the JSON on its way in or out.
    std::string added = R"({ "id":"", "userId":"10001", "username":"李\"芳", "mobilePhone":"13900000001",)"
                        R"("address":"体育西路 1 号","province":"广东","city":"广州","country":"天河区"})";
    ASSERT_EQ(rest("POST", "consigneeAddress/save", added)["success"], "true");
    Value list = rest("GET", "consigneeAddress/getAddressList/10001")["data"];
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list[1]["username"], "李\"芳");
    std::string id = list[1]["id"].stringValue();

    // The same request with the id the server gave out changes that address instead of adding
    // another.
    std::string changed = R"({ "id":")" + id +
                          R"(", "userId":"10001", "username":"李芳", "mobilePhone":"13900000001",)"
                          R"("address":"体育西路 2 号","province":"广东","city":"广州","country":"天河区"})";
    ASSERT_EQ(rest("POST", "consigneeAddress/save", changed)["success"], "true");
    // The changed address keeps its place at index 1, and user 10002 sees none of it.
    EXPECT_EQ(demo.shop.addresses("10001")[1]["address"], "体育西路 2 号");
    EXPECT_EQ(demo.shop.addresses("10002").count(), 0u);

    // Deletion goes by the address id alone. One address remaining also shows that the change
    // above made no second copy, and a repeated deletion reports failure.
    ASSERT_EQ(rest("POST", "consigneeAddress/delete/" + id)["success"], "true");
    EXPECT_EQ(demo.shop.addresses("10001").count(), 1u);
    EXPECT_EQ(rest("POST", "consigneeAddress/delete/" + id)["success"], "false");
}

}  // namespace
