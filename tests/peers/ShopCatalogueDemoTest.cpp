// The shop's catalogue on the product server: the type tree of nine first
// levels with pictures, every medicine filed under a type of the tree, and
// the medicine list filtered, sorted and paged as the shop's screens ask.
#include <gtest/gtest.h>

#include <httplib.h>

#include <memory>
#include <set>

#include "peers/ShopCatalogueDemo.h"
#include "peers/ShopDemo.h"
#include "tests/peers/DemoServerTest.h"

using pf::Value;

namespace {

// The shop demo with its catalogue, as the demo servers install them.
struct ShopWorld {
    // Declared before catalogue, which is made from it, so that it is destroyed after it.
    peers::ShopDemo shop;
    std::unique_ptr<peers::ShopCatalogueDemo> catalogue;
    bool load(const std::string& folder, std::string* error) { return shop.load(folder, error); }
    // The catalogue does not exist until this runs, and it is built from the shop, so the shop's
    // data has to be loaded first.
    void install(peers::ProductServer& server) {
        shop.install(server);
        catalogue = std::make_unique<peers::ShopCatalogueDemo>(shop);
        catalogue->install(server);
    }
};

class ShopCatalogueDemoTest : public qvtest::DemoServerTest<ShopWorld> {
protected:
    ShopCatalogueDemoTest() : DemoServerTest(peers::shopDemoDataFolder()) {}
    // The page is given as number/size: "2/10" asks for the second ten. Only the answer's data is
    // returned, which holds totals, the count of all matches, and pageData, the medicines of that
    // page.
    Value list(const std::string& page, const std::string& query) {
        return rest("GET", "medicineSearch/medicineList/" + page + "?" + query)["data"];
    }
    // The fields not varied here are still sent, but empty. For example, query("", "3", "", "")
    // sets firstTypeId to 3 and leaves the word, prices, order and kind blank.
    static std::string query(const std::string& word, const std::string& first, const std::string& order,
                             const std::string& kind) {
        return "keyWord=" + word + "&firstTypeId=" + first +
               "&secondTypeId=&thirdTypeId=&minPrice=&maxPrice=&orderType=" + order + "&medicineType=" + kind;
    }
};

TEST_F(ShopCatalogueDemoTest, NineFirstLevelTypesWithPicturesAndEveryMedicineFiledInTheTree) {
    // An empty typeId asks for the first level; with an id, as further down, the answer is the
    // types below that one.
    Value first = rest("GET", "medicineSearch/medicineType?typeId=")["data"];
    std::set<std::string> ids;
    for (const auto& t : first.arrayValue()) {
        ids.insert(t["typeId"].stringValue());
        std::string picture = t["imgUrl"].stringValue();
        auto at = picture.find("/peers/shop/");
        // Has to stop the test, since substr throws when given npos. The part from /peers/shop/ on
        // is fetched through the test's own client.
        ASSERT_NE(at, std::string::npos) << t["typeName"].stringValue();
        auto png = client->Get(picture.substr(at).c_str());
        ASSERT_TRUE(png);
        EXPECT_EQ(png->status, 200) << picture;
    }
    EXPECT_EQ(ids, (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));

    // Each medicine's three types are a chain of the tree.
    std::map<std::string, std::string> parent;
    for (const auto& t : demo.shop.types().arrayValue())
        parent[t["typeId"].stringValue()] = t["parentId"].stringValue();
    std::set<std::string> kinds;
    bool cheap = false, dear = false;
    for (const auto& m : demo.shop.medicines()) {
        const Value& r = m.record;
        // at() throws for a type that is not in the tree, so a medicine filed under an unknown
        // type fails the test as surely as one with a broken chain.
        EXPECT_EQ(parent.at(r["thirdTypeId"].stringValue()), r["secondTypeId"].stringValue()) << m.id;
        EXPECT_EQ(parent.at(r["secondTypeId"].stringValue()), r["firstTypeId"].stringValue()) << m.id;
        EXPECT_FALSE(m.pictures.empty()) << m.id;
        kinds.insert(r["kind"].stringValue());
        (m.priceCents < 10000 ? cheap : dear) = true;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"非处方药", "处方药", "中药饮片"}));
    // Each medicine set one of the two flags: below 10000 cents it counts as cheap, from 10000 up
    // as dear. Prices on both sides give a price filter something to separate.
    EXPECT_TRUE(cheap && dear);
    EXPECT_GE(demo.shop.medicines().size(), 60u);

    // The second level of a category, and a third level below it.
    Value second = rest("GET", "medicineSearch/medicineType?typeId=3")["data"];
    // Asserted because second[0] is read next to go one level deeper.
    ASSERT_GT(second.count(), 1u);
    EXPECT_GT(rest("GET", "medicineSearch/medicineType?typeId=" + second[0]["typeId"].stringValue())["data"].count(),
              0u);
}

TEST_F(ShopCatalogueDemoTest, TheListFiltersSortsAndPages) {
    Value cough = list("1/15", query("咳嗽", "", "", ""));
    ASSERT_GT(cough["totals"].integerValue(), 3);
    for (const auto& m : cough["pageData"].arrayValue()) {
        auto found = demo.shop.medicine(m["id"].stringValue());
        ASSERT_TRUE(found);
        // A medicine may match by its keywords alone, so the word need not appear in its name.
        EXPECT_TRUE(found->goodsName.find("咳嗽") != std::string::npos ||
                    found->record["keywords"].stringValue().find("咳嗽") != std::string::npos)
            << found->goodsName;
        EXPECT_EQ(m["images"][0]["medicineId"], m["id"]);
    }

    // The home's list: type 3, more than one page of 10.
    Value home = list("1/10", query("", "3", "", ""));
    EXPECT_GT(home["totals"].integerValue(), 10);
    EXPECT_EQ(home["pageData"].count(), 10u);
    // This holds only while type 3 has 11 to 20 medicines: 13 would leave 3 for the second page,
    // but 25 would expect 15 on a page of 10. Keep to that when adding data.
    EXPECT_EQ(list("2/10", query("", "3", "", ""))["pageData"].count(),
              static_cast<std::size_t>(home["totals"].integerValue() - 10));

    // Order "1" sorts by rising price, order "2" below by falling sales. Neighbours are compared,
    // and equal values may stand in any order.
    Value byPrice = list("1/100", query("", "", "1", ""))["pageData"];
    for (std::size_t i = 1; i < byPrice.count(); ++i)
        EXPECT_LE(byPrice[i - 1]["price"].doubleValue(), byPrice[i]["price"].doubleValue());
    Value bySales = list("1/100", query("", "", "2", ""))["pageData"];
    for (std::size_t i = 1; i < bySales.count(); ++i)
        EXPECT_GE(bySales[i - 1]["salesCount"].integerValue(), bySales[i]["salesCount"].integerValue());

    Value prescribed = list("1/100", query("", "", "", "处方药"))["pageData"];
    // Without this an empty list would pass, as the loop after it would check nothing.
    ASSERT_GT(prescribed.count(), 0u);
    for (const auto& m : prescribed.arrayValue()) EXPECT_EQ(m["kind"], "处方药");
}

}  // namespace
