// The demo's health knowledge: symptoms with the symptom database's terms
// and ids, possible diseases and details, and the doctors the search by a
// disease's name finds in the doctor world.
#include <gtest/gtest.h>

#include "peers/DoctorWorldDemo.h"
#include "peers/KnowledgeDemo.h"
#include "tests/peers/DemoServerTest.h"

using pf::Value;

namespace {

class KnowledgeDemoTest : public qvtest::DemoServerTest<peers::KnowledgeDemo> {
protected:
    KnowledgeDemoTest() : DemoServerTest(peers::knowledgeDemoDataFile()) {}
    void SetUp() override {
        DemoServerTest::SetUp();
        std::string error;
        ASSERT_TRUE(doctors.load(peers::doctorWorldDataFile(), &error)) << error;
        doctors.install(server);
    }
    Value get(const std::string& tail) { return rest("GET", tail); }
    static std::vector<std::string> field(const Value& list, const char* key) {
        std::vector<std::string> out;
        for (const auto& v : list.arrayValue()) out.push_back(v[key].stringValue());
        return out;
    }
    peers::DoctorWorldDemo doctors;
};

TEST_F(KnowledgeDemoTest, FromASymptomOfTheChestToTheDoctorsOfItsDisease) {
    Value chest = get("science/findSymptomTerm/6?sexType=2");
    ASSERT_TRUE(chest.isArray());
    EXPECT_EQ(field(chest, "name"), (std::vector<std::string>{"胸痛", "胸闷", "心悸", "咳嗽"}));
    EXPECT_EQ(field(chest, "id")[0], "161");
    EXPECT_EQ(get("science/findSymptomTerm/6?sexType=1").count(), 6u) << "the women's terms too";

    Value diseases = get("science/symptom/161")["possible_diseases"];
    ASSERT_GT(diseases.count(), 0u);
    EXPECT_EQ(diseases[0]["name"], "冠心病");
    Value detail = get("science/diseasedetail/" + diseases[0]["id"].stringValue());
    for (const char* key : {"name", "description", "symptoms", "checkups", "cure", "prevention"})
        EXPECT_FALSE(detail[key].stringValue().empty()) << key;
    EXPECT_NE(detail["symptoms"].stringValue().find("\\r\\n"), std::string::npos);

    Value found = get("doctorSearch/searchDocList?q=冠心病&pageNo=1&pageSize=50&userId=10001");
    EXPECT_EQ(found["success"], "true");
    EXPECT_EQ(field(found["data"][0]["pageData"], "doctor_id"), (std::vector<std::string>{"D001"}));
}

TEST_F(KnowledgeDemoTest, AssessmentsOfThreeToFiveQuestionsAndAdviceByTheChosenPoints) {
    Value conditions = get("evalute/disease/1/1000")["data"]["pageData"];
    ASSERT_EQ(conditions.count(), 3u);
    for (const auto& c : conditions.arrayValue()) {
        Value items = get("evalute/riskitem/" + c["id"].stringValue())["data"];
        EXPECT_GE(items.count(), 3u);
        EXPECT_LE(items.count(), 5u);
    }
    Value advice = rest("POST", "evalute/riskperson",
                        "{ \"birthDate\":\"1991-01-01\", \"diseaseId\":\"1\", \"genderCode\":\"1\", "
                        "\"itemDetailIds\":\"12,21,33\",\"name\":\"王小明\",\"telephone\":\"13800000000\","
                        "\"unifiedUserId\":\"U10001\"}");
    EXPECT_EQ(advice["data"]["score"], Value(7));
    EXPECT_EQ(advice["data"]["riskLevelSuggestion"], "中风险：注意控制饮食，定期测量血压。");
    EXPECT_EQ(rest("POST", "evalute/riskperson", "{\"diseaseId\":\"9\"}")["success"], "false");
}

TEST_F(KnowledgeDemoTest, UnknownIdsAnswerEmpty) {
    EXPECT_EQ(get("science/findSymptomTerm/99?sexType=1"), Value::array());
    EXPECT_EQ(get("science/symptom/99999"), Value::dict());
    EXPECT_EQ(get("science/diseasedetail/1"), Value::dict());
}

}  // namespace
