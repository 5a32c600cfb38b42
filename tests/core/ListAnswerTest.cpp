// A list's rows read out of a server's answer: an answer whose rows are not
// what the screen reads is unreadable as a whole, never an empty list and
// never rows made of what little could be taken from it.
#include <gtest/gtest.h>

#include "core/ListAnswer.h"
#include "platform/foundation/JSON.h"

namespace {

using pf::Value;
using qv::RowField;
using Kind = RowField::Kind;

constexpr RowField kLine[] = {{"name", Kind::Text}, {"price", Kind::Amount}};
constexpr RowField kRow[] = {{"id", Kind::TextOrNumber, true},
                             {"title", Kind::Text},
                             {"cost", Kind::Amount},
                             {"count", Kind::Count},
                             {"lines", Kind::Rows, false, kLine}};

std::optional<Value> read(const char* answer) { return qv::readPageRows(pf::parseJSON(answer), kRow); }

TEST(ListAnswer, RowsOfTheShapeAreRead) {
    struct Case {
        const char* answer;
        std::size_t rows;
    } cases[] = {
        {R"({"success":"true","data":{"pageData":[]}})", 0},
        {R"({"success":"true","data":{"pageData":[{"id":"1"},{"id":2}]}})", 2},
        // What is not read may be anything; what is read may be null.
        {R"({"success":"true","data":{"pageData":[{"id":"1","title":null,"cost":"12.50","other":[1],)"
         R"("lines":[{"name":"药","price":19.25}]}]}})",
         1},
        // A count as a number, a whole double or a text of digits.
        {R"({"success":"true","data":{"pageData":[{"id":"1","count":2},{"id":"2","count":"3"},{"id":3,"count":4.0}]}})",
         3},
    };
    for (const Case& c : cases) {
        auto rows = read(c.answer);
        ASSERT_TRUE(rows) << c.answer;
        EXPECT_EQ(rows->count(), c.rows) << c.answer;
    }
}

TEST(ListAnswer, AnythingElseIsUnreadable) {
    for (const char* answer : {
             R"({"success":"true"})",                                              // no data
             R"({"success":"true","data":"x"})",                                   // data not a dictionary
             R"({"success":"true","data":[{"id":"1"}]})",                          // the rows where the page should be
             R"({"success":"true","data":{"pageData":null}})",                     // no rows
             R"({"success":"true","data":{"pageData":"[]"}})",                     // rows as a text
             R"({"success":"true","data":{"pageData":{"id":"1"}}})",               // one row, not a list of them
             R"({"success":"true","data":{"pageData":[1,2]}})",                    // rows that are not dictionaries
             R"({"success":"true","data":{"pageData":[{"id":"1"},"x"]}})",         // one of them
             R"({"success":"true","data":{"pageData":[{"cost":12345.68}]}})",      // no identity
             R"({"success":"true","data":{"pageData":[{"id":true}]}})",            // a flag for an identity
             R"({"success":"true","data":{"pageData":[{"id":"1","title":42}]}})",  // a number for a text
             R"({"success":"true","data":{"pageData":[{"id":"1","cost":"abc"}]}})",            // no amount
             R"({"success":"true","data":{"pageData":[{"id":"1","cost":-1e308}]}})",           // beyond any amount
             R"({"success":"true","data":{"pageData":[{"id":"1","count":-1}]}})",              // below none
             R"({"success":"true","data":{"pageData":[{"id":"1","count":1.5}]}})",             // not whole
             R"({"success":"true","data":{"pageData":[{"id":"1","count":"2.5"}]}})",           // nor as a text
             R"({"success":"true","data":{"pageData":[{"id":"1","count":"two"}]}})",           // no count
             R"({"success":"true","data":{"pageData":[{"id":"1","lines":"x"}]}})",             // lines as a text
             R"({"success":"true","data":{"pageData":[{"id":"1","lines":[{"price":[]}]}]}})",  // a line amiss
         })
        EXPECT_FALSE(read(answer)) << answer;
}

}  // namespace
