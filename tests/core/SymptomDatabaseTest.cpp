/*
 * Opens databases by name through AllMethod and reads body parts with their terms from the symptom
 * database. The opening tests work on the handle they get back, which may arrive open or closed.
 * The term tests go through getAllTermsWithBid and compare the record it returns, a dictionary
 * with a term array, with rows of the symptom data, so a change to those rows changes what is
 * expected here.
 */
#include <gtest/gtest.h>

#include "core/AllMethod.h"
#include "platform/foundation/Files.h"
#include "platform/sdk/SQLiteDatabase.h"
#include "tests/support/TestSupport.h"

namespace {

using pf::Value;
using qv::AllMethod;

class SymptomDatabaseTest : public qvtest::AppTest {
protected:
    std::string copyPath() const {
        return pf::joinPath(AllMethod::applicationDocumentsDirectory(), "symptom_sqlite3.db");
    }
};

// Keeps the order of the term array, so a comparison with this list checks the sorting as well as
// the choice of terms.
std::vector<std::string> names(const Value& record) {
    std::vector<std::string> out;
    for (const auto& t : record["term"].arrayValue()) out.push_back(t["name"].str());
    return out;
}

TEST_F(SymptomDatabaseTest, TheDatabaseIsCopiedOnceAndFoundAgain) {
    auto first = AllMethod::openDatabaseWithName("symptom_sqlite3.db");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isOpen());  // opened right after the copy
    // This row is the mark for the second opening: were the resource copied over the file again,
    // part 40 would be gone.
    EXPECT_TRUE(first->executeUpdate("insert into bodypart (id, name) values (?, ?)", {Value(40), Value("测试部位")}));
    first->close();

    auto again = AllMethod::openDatabaseWithName("symptom_sqlite3.db");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->isOpen());  // found, handed over unopened
    ASSERT_TRUE(again->open(false));
    EXPECT_EQ(again->executeQuery("select name from bodypart where id = 40")[0]["name"], "测试部位");
}

TEST_F(SymptomDatabaseTest, ADatabaseWithoutResourceStartsEmpty) {
    auto db = AllMethod::openDatabaseWithName("no_such.db");
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->isOpen());
    EXPECT_TRUE(db->executeUpdate("create table t(x integer)"));
    EXPECT_TRUE(pf::fileExists(pf::joinPath(AllMethod::applicationDocumentsDirectory(), "no_such.db")));
}

TEST_F(SymptomDatabaseTest, TermsOfABodyPartForASex) {
    // The second argument is the sex asked for, 2 for men and 1 for women. 尿频 carries sex 3, for
    // everyone, and so appears in both lists.
    Value man = AllMethod::getAllTermsWithBid("13", 2);
    EXPECT_EQ(man["name"], "生殖部位");
    EXPECT_EQ(man["bid"], "13");
    // Terms for men and for everyone, by name_order; the term without a name is left out.
    EXPECT_EQ(names(man), (std::vector<std::string>{"尿频", "尿痛", "阴囊肿痛", "前列腺不适"}));
    Value first = man["term"][0];
    // The whole dictionary is compared: ids and sex are texts, not numbers, and a further key
    // would fail the test.
    EXPECT_EQ(first,
              Value::dict({{"bid", Value("13")}, {"sid", Value("231")}, {"name", Value("尿频")}, {"sex", Value("3")}}));

    Value woman = AllMethod::getAllTermsWithBid("13", 1);
    EXPECT_EQ(names(woman), (std::vector<std::string>{"尿频", "尿痛", "月经不调", "白带异常"}));

    // Terms follow the order of the part's links, each link's terms by name_order.
    EXPECT_EQ(names(AllMethod::getAllTermsWithBid("10", 2)),
              (std::vector<std::string>{"肩痛", "肩关节活动受限", "颈部疼痛"}));
}

TEST_F(SymptomDatabaseTest, UnknownPartsAndHostileIdsGiveOnlyAnEmptyTermList) {
    // The id must match as a whole text. Pasted into the query, the last two would match every
    // part; read only up to the first non-digit, they would find part 0, which exists, as the
    // check after the loop shows.
    for (const char* bid : {"99", "", "0' or '1'='1", "0 or 1=1"}) {
        Value record = AllMethod::getAllTermsWithBid(bid, 3);
        // Name and bid are absent here, but term is still an array, so a caller can walk it
        // without a check.
        EXPECT_EQ(record, Value::dict({{"term", Value::array()}})) << bid;
    }
    EXPECT_EQ(AllMethod::getAllTermsWithBid("0", 3)["name"], "头部");
}

TEST_F(SymptomDatabaseTest, EveryBodyPartHasANameAndTerms) {
    for (int bid = 0; bid <= 22; ++bid) {
        Value record = AllMethod::getAllTermsWithBid(std::to_string(bid), 2);
        EXPECT_FALSE(record["name"].str().empty()) << bid;
        EXPECT_GE(record["term"].count(), 2u) << bid;
    }
}

}  // namespace
