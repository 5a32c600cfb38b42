// The user centre's lists read their rows through the one list reader: rows
// as the servers send them read, and an answer of the wrong type (no array,
// rows that are not dictionaries, a field of another kind than the row
// reads) is unreadable as a whole.
#include <gtest/gtest.h>

#include "account/centre/CentreLists.h"
#include "platform/foundation/JSON.h"

namespace {

using pf::Value;

struct ListKind {
    const char* name;
    qv::RowShape shape;
    bool paged;  // rows in data.pageData, else in data
    const char* rows;
    std::vector<const char*> wrong;
};

std::optional<Value> read(const ListKind& kind, const std::string& rows) {
    std::string data = kind.paged ? R"({"totals":1,"pageSize":15,"pageData":)" + rows + "}" : rows;
    Value answer = pf::parseJSON(R"({"success":"true","data":)" + data + "}");
    return kind.paged ? qv::readPageRows(answer, kind.shape) : qv::readRows(answer["data"], kind.shape);
}

TEST(CentreLists, EachListReadsItsRowsAndNothingOfTheWrongType) {
    const ListKind kinds[] = {
        {"family",
         qv::kFamilyRowShape,
         false,
         R"([{"id":"9001","name":"王小明","gender_code":"1","age":35,"telephone":"13800000000",)"
         R"("birth_date":"1991-01-01","identity_card_value":null},{"id":9002,"name":"李芳","gender_code":null,"age":"33"}])",
         {R"("none")", R"({"id":"9001"})", R"([1,2])", R"(["王小明"])", R"([{"name":"王小明"}])",
          R"([{"id":"9001","name":7}])", R"([{"id":"9001","age":[35]}])", R"([{"id":{"v":1}}])"}},
        {"messages",
         qv::kMessageRowShape,
         true,
         R"([{"id":510,"code_id":"D","title":"医生提醒您复诊","content":"请按时复查血压。","status":0,)"
         R"("order_no":null,"json":"{\"doctorId\":\"D001\"}"},{"id":"511","order_no":"Q1","status":"1"}])",
         {R"("none")", R"([7])", R"([{"title":"无编号"}])", R"([{"id":1,"title":["t"]}])",
          R"([{"id":1,"content":{"x":1}}])", R"([{"id":1,"status":[0]}])", R"([{"id":1,"json":{"doctorId":"D1"}}])"}},
        {"followed doctors",
         qv::kFollowedDoctorRowShape,
         true,
         R"([{"doctor_id":"D001","name":"李明华","title_name":"主任医师","hos_name":"青禾市人民医院",)"
         R"("good_disease":"高血压","mincost":"20","star_num":"5","upload_attachment_url":""}])",
         {R"({"doctor_id":"D001"})", R"([null])", R"([{"name":"李明华"}])", R"([{"doctor_id":"D1","name":1}])",
          R"([{"doctor_id":"D1","star_num":[5]}])"}},
        {"saved articles",
         qv::kSavedArticleRowShape,
         true,
         R"([{"id":"1021","doctor_id":"D001","title":"心内科的日常饮食","add_date":"2016-01-01"}])",
         {R"("x")", R"([[1]])", R"([{"title":"无编号"}])", R"([{"id":"1","title":12}])",
          R"([{"id":"1","add_date":{"d":1}}])"}},
    };
    for (const ListKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_TRUE(read(kind, kind.rows));
        EXPECT_TRUE(read(kind, "[]"));
        for (const char* wrong : kind.wrong) EXPECT_FALSE(read(kind, wrong)) << wrong;
    }
}

}  // namespace
