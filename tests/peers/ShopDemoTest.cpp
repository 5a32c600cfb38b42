// The shop demo: every medicine of the home search opens in the shop, the
// detail, parameters and instruction of a medicine, and a user's cart kept
// across additions, quantity changes and deletions.
#include <gtest/gtest.h>

#include <httplib.h>

#include "peers/HomeSearchDemo.h"
#include "peers/ShopDemo.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "tests/peers/DemoServerTest.h"

using pf::Value;

namespace {

// rest, client and demo are inherited from DemoServerTest, so a test can hold the HTTP answers
// against what the demo object itself knows.
class ShopDemoTest : public qvtest::DemoServerTest<peers::ShopDemo> {
protected:
    ShopDemoTest() : DemoServerTest(peers::shopDemoDataFolder()) {}
    Value get(const std::string& tail) { return rest("GET", tail); }
    // Reads one column of user 10001's cart through a fresh request, in the order the server lists
    // the lines, so a comparison with the result checks order and number of lines as well as
    // values.
    std::vector<std::string> cart(const char* key) {
        std::vector<std::string> out;
        Value lines = get("cart/cartList/10001")["data"];
        for (const auto& line : lines.arrayValue()) out.push_back(line[key].stringValue());
        return out;
    }
};

TEST_F(ShopDemoTest, TheShopKnowsEveryMedicineOfTheHomeSearchWithItsPagesAndPictures) {
    Value home = pf::parseJSON(pf::readFile(peers::homeSearchDemoDataFile()).value_or(""));
    // An empty home list would let the loop below pass without comparing anything, so the test
    // stops here instead.
    ASSERT_GT(home["medicines"].count(), 0u);
    for (const auto& m : home["medicines"].arrayValue()) {
        // The home data keeps the id inside the first picture, not on the medicine itself, so a
        // medicine there needs at least one picture to be found in the shop.
        std::string id = m["images"][0]["medicineId"].stringValue();
        auto medicine = demo.medicine(id);
        ASSERT_TRUE(medicine) << id;
        EXPECT_EQ(medicine->goodsName, m["goodsName"].stringValue());
        // The home price is a decimal and the shop's is whole cents. Rounding matters because a
        // product such as 19.99 * 100 lands just under 1999 in binary and would be cut to 1998.
        EXPECT_EQ(medicine->priceCents, std::llround(m["price"].doubleValue() * 100)) << id;
    }

    Value detail = get("medicineSearch/medicineDetail/1001");
    ASSERT_EQ(detail["success"], "true");
    EXPECT_EQ(detail["data"]["goodsName"], "阿莫西林胶囊");
    EXPECT_EQ(detail["data"]["specifications"], "0.25g×24粒");
    ASSERT_EQ(detail["data"]["images"].count(), 3u);
    std::string picture = detail["data"]["images"][0]["imgUrl"].stringValue();
    // The picture's address is cut down to the path from /peers/shop/ on, which the test's own
    // client can request. The assertion must come first, since substr throws when given npos.
    auto slash = picture.find("/peers/shop/");
    ASSERT_NE(slash, std::string::npos) << picture;
    auto png = client->Get(picture.substr(slash).c_str());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(png->body.substr(1, 3), "PNG");
    // Decoded, the name is ../home/banner1.png, which would step out of the shop's picture folder;
    // the server must answer 404 instead of a file.
    EXPECT_EQ(client->Get("/peers/shop/..%2Fhome%2Fbanner1.png")->status, 404);

    Value param = get("medicineSearch/getMedicineParam/1001")["data"];
    for (const char* key : {"goodsName", "brand", "specifications", "netWeight", "manufacturer", "approvalDocument"})
        EXPECT_FALSE(param[key].stringValue().empty()) << key;
    Value instruction = get("medicineSearch/getMedicineInstruction/1001")["data"];
    for (const char* key : {"goodsName", "commonName", "englishOrPinyin", "ingredients", "tcac", "indication",
                            "adverseDrugReactions", "taboo", "notes"})
        EXPECT_FALSE(instruction[key].stringValue().empty()) << key;
    // An unknown medicine is reported in the body, as the text "false" and not a JSON boolean.
    EXPECT_EQ(get("medicineSearch/medicineDetail/999")["success"], "false");

    auto out = demo.medicine("1012");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->stock, 0) << "one medicine is out of stock";
    EXPECT_EQ(demo.medicine("1010")->priceCents, 12800);
}

TEST_F(ShopDemoTest, ACartKeepsItsLinesThroughAdditionsChangesAndDeletions) {
    // The data file's cart holds 1004 before 1003. The column checks below rely on that order,
    // with new lines added at the end.
    EXPECT_EQ(cart("medicineId"), (std::vector<std::string>{"1004", "1003"}));
    EXPECT_EQ(cart("goodsName"), (std::vector<std::string>{"维生素C片", "连花清瘟胶囊"}));

    // Adds one piece of a medicine and returns the success text. The body has no price and only
    // filler for name and specifications, so the prices checked afterwards can't have come from
    // the request.
    auto save = [&](const char* medicine) {
        return rest("POST", "cart/save",
                    std::string(R"({"userId":"10001","medicineId":")") + medicine +
                        R"(","buyAmount":1,"goodsName":"x","specifications":"y"})")["success"]
            .stringValue();
    };
    // 1004 is already in the cart, so its amount rises from 2 to 3; 1001 gets a new last line with
    // amount 1; the unknown 999 is refused and leaves no line.
    EXPECT_EQ(save("1004"), "true");
    EXPECT_EQ(save("1001"), "true");
    EXPECT_EQ(save("999"), "false");
    EXPECT_EQ(cart("buyAmount"), (std::vector<std::string>{"3", "1", "1"})) << "a medicine joins its own line";
    EXPECT_EQ(cart("price"), (std::vector<std::string>{"3.5", "14.5", "12.5"}));

    struct Case {
        const char* medicine;
        const char* body;
        const char* success;
    } cases[] = {
        {"1003", R"([{"id":"502","buyAmount":7}])", "true"},
        {"1003", R"([{"id":"502","buyAmount":0}])", "false"},
        {"1003", R"([{"id":"502","buyAmount":100}])", "false"},
        {"1004", R"([{"id":"502","buyAmount":5}])", "false"},  // another medicine's line
    };
    for (const auto& c : cases)
        EXPECT_EQ(rest("POST", std::string("cart/updateBuyAmount/") + c.medicine, c.body)["success"], c.success)
            << c.body;
    // Only the accepted change shows: the middle line went from 1 to 7 and the refused ones left
    // no trace.
    EXPECT_EQ(cart("buyAmount"), (std::vector<std::string>{"3", "7", "1"}));

    // The path names the user and the query the cart line, not the medicine. The answer already
    // carries the remaining lines, and deleting the same line again fails.
    Value left = get("cart/delete/10001?id=501");
    EXPECT_EQ(left["success"], "true");
    EXPECT_EQ(left["data"].count(), 2u);
    EXPECT_EQ(get("cart/delete/10001?id=501")["success"], "false");
    EXPECT_EQ(cart("medicineId"), (std::vector<std::string>{"1003", "1001"}));
    EXPECT_EQ(get("cart/cartList/10002")["data"].count(), 0u) << "another user's cart is empty";
}

}  // namespace
