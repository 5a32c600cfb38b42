// The demo's health knowledge: symptoms with the symptom database's terms
// and ids, possible diseases and details, and the doctors the search by a
// disease's name finds in the doctor world.
#include <gtest/gtest.h>

#include "peers/DoctorWorldDemo.h"
#include "peers/HomeSearchDemo.h"
#include "peers/KnowledgeDemo.h"
#include "tests/peers/DemoServerTest.h"

using pf::Value;

namespace {

// Asks the knowledge demo's REST paths and follows the ids in one answer into the next request, so
// that broken links between the data sets show up. SetUp also installs the doctor world on the
// same server, which lets a disease found in the knowledge lead to its doctors. get() fetches an
// answer as a Value, and field() picks one key out of a list for comparison. The last test also
// installs the home search and sweeps the data for gaps.
class KnowledgeDemoTest : public qvtest::DemoServerTest<peers::KnowledgeDemo> {
protected:
    KnowledgeDemoTest() : DemoServerTest(peers::knowledgeDemoDataFile()) {}
    void SetUp() override {
        DemoServerTest::SetUp();
        std::string error;
        // A failed load ends SetUp with the loader's own message, and the test body does not run.
        ASSERT_TRUE(doctors.load(peers::doctorWorldDataFile(), &error)) << error;
        doctors.install(server);
    }
    Value get(const std::string& tail) { return rest("GET", tail); }
    // Keeps the list's order and gives one entry for each element, so comparing with a vector
    // checks order and count as well. An empty list gives an empty vector, so taking [0] relies on
    // the list having entries.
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
    // The same body part gives four terms for sexType 2 and six for sexType 1.
    EXPECT_EQ(get("science/findSymptomTerm/6?sexType=1").count(), 6u) << "the women's terms too";

    Value diseases = get("science/symptom/161")["possible_diseases"];
    // Fatal, because the steps below read the first disease.
    ASSERT_GT(diseases.count(), 0u);
    EXPECT_EQ(diseases[0]["name"], "冠心病");
    Value detail = get("science/diseasedetail/" + diseases[0]["id"].stringValue());
    for (const char* key : {"name", "description", "symptoms", "checkups", "cure", "prevention"})
        EXPECT_FALSE(detail[key].stringValue().empty()) << key;
    // The escaped backslashes make this a search for the four characters \r\n written out in the
    // text, not for a real line break.
    EXPECT_NE(detail["symptoms"].stringValue().find("\\r\\n"), std::string::npos);

    Value found = get("doctorSearch/searchDocList?q=冠心病&pageNo=1&pageSize=50&userId=10001");
    EXPECT_EQ(found["success"], "true");
    // Here data is a list whose first element holds the page, while the health paths have pageData
    // directly under data.
    EXPECT_EQ(field(found["data"][0]["pageData"], "doctor_id"), (std::vector<std::string>{"D001"}));
}

TEST_F(KnowledgeDemoTest, AssessmentsOfThreeToFiveQuestionsAndAdviceByTheChosenPoints) {
    Value conditions = get("evalute/disease/1/1000")["data"]["pageData"];
    ASSERT_EQ(conditions.count(), 3u);
    for (const auto& c : conditions.arrayValue()) {
        // The questions are fetched by the ids just listed, so each listed condition must lead to
        // its own questions.
        Value items = get("evalute/riskitem/" + c["id"].stringValue())["data"];
        EXPECT_GE(items.count(), 3u);
        EXPECT_LE(items.count(), 5u);
    }
    // The three chosen answers go as one comma-separated string; together they must score 7, which
    // gives the middle risk advice.
    Value advice = rest("POST", "evalute/riskperson",
                        "{ \"birthDate\":\"1991-01-01\", \"diseaseId\":\"1\", \"genderCode\":\"1\", "
                        "\"itemDetailIds\":\"12,21,33\",\"name\":\"王小明\",\"telephone\":\"13800000000\","
                        "\"unifiedUserId\":\"U10001\"}");
    EXPECT_EQ(advice["data"]["score"], Value(7));
    EXPECT_EQ(advice["data"]["riskLevelSuggestion"], "中风险：注意控制饮食，定期测量血压。");
    // A refusal is told in the body, by success being the text "false".
    EXPECT_EQ(rest("POST", "evalute/riskperson", "{\"diseaseId\":\"9\"}")["success"], "false");
}

TEST_F(KnowledgeDemoTest, UnknownIdsAnswerEmpty) {
    // A list path answers an unknown id with an empty array, and the detail paths below answer
    // with an empty dictionary.
    EXPECT_EQ(get("science/findSymptomTerm/99?sexType=1"), Value::array());
    EXPECT_EQ(get("science/symptom/99999"), Value::dict());
    // Disease ids differ between the paths: 1 gets advice from the risk assessment but is unknown
    // here.
    EXPECT_EQ(get("science/diseasedetail/1"), Value::dict());
}

}  // namespace

TEST_F(KnowledgeDemoTest, DiseaseLookupNewsAndArticlesFromTheOneWorld) {
    // Categories are the world's departments; a disease's doctors are those
    // the doctor world files under its id.
    Value categories = get("health/diseaseCategory")["data"];
    ASSERT_GT(categories.count(), 0u);
    EXPECT_EQ(categories[0]["description"], "内科");
    Value diseases = get("health/findDiseaseList/1/100?name=&caId=1")["data"]["pageData"];
    // At least two, because the second disease is the one followed from here on.
    ASSERT_GE(diseases.count(), 2u);
    EXPECT_EQ(diseases[1]["name"], "冠心病");
    Value sections = get("health/diseaseDetail/" + diseases[1]["diseaseId"].stringValue())["data"]["diseaseContent"];
    EXPECT_EQ(field(sections, "scienceTheme"), (std::vector<std::string>{"概述", "症状", "检查", "治疗", "预防"}));
    // The id from the health lookup must be one the doctor world knows too; that shared id is what
    // this request checks.
    Value doctorsOfIt =
        get("doctorSearch/doctorList/1/50?provinceId=0&diseaseId=" + diseases[1]["diseaseId"].stringValue() +
            "&userId=10001")["data"]["pageData"];
    EXPECT_EQ(field(doctorsOfIt, "doctor_id")[0], "D001");

    // News: the hot articles without a type; type "1" holds 31 in pages of 15.
    EXPECT_EQ(get("health/healthInfoType")["data"].count(), 3u);
    EXPECT_EQ(field(get("health/healthInfo/1/15?typeId=")["data"]["pageData"], "id"),
              (std::vector<std::string>{"A001", "A002", "A003"}));
    Value page3 = get("health/healthInfo/3/15?typeId=1")["data"];
    // totals counts the whole type, not the page: 31 articles in pages of 15 are 15, 15 and 1, so
    // page 3 holds one.
    EXPECT_EQ(page3["totals"].integerValue(), 31);
    EXPECT_EQ(page3["pageData"].count(), 1u);
    EXPECT_EQ(get("health/healthArticle/A001")["data"]["article_title"], "高血压患者的日常饮食");

    // A doctor's article under both key sets, as its list files it.
    Value article = get("article/articleDetail/D001/1021?userId=10001")["data"];
    EXPECT_EQ(article["title"], "心内科的日常饮食");
    EXPECT_EQ(article["article_title"], article["title"]);
    EXPECT_EQ(article["name"], "李明华");
    EXPECT_EQ(article["create_time"], article["add_date"]);
    // The doctor exists but the article does not, and that alone must make the answer fail.
    EXPECT_EQ(get("article/articleDetail/D001/9999?userId=10001")["success"], "false");
}

namespace {

// Every symptom of every body part, for either sex, has possible diseases,
// and each of those its detail; every disease the lookup or the home search
// offers has its sections, all plain text; every article has its picture.
TEST_F(KnowledgeDemoTest, EveryOfferedSymptomAndDiseaseHasItsPlainTextDetail) {
    // A body part may have no terms, and the loops would then check nothing and still pass. The
    // count shows that at least one symptom was checked.
    std::size_t symptoms = 0;
    for (int part = 0; part <= 22; ++part)
        for (const char* sex : {"1", "2"}) {
            Value terms = get("science/findSymptomTerm/" + std::to_string(part) + "?sexType=" + sex);
            for (const auto& term : terms.arrayValue()) {
                SCOPED_TRACE(term["name"].stringValue());
                ++symptoms;
                Value diseases = get("science/symptom/" + term["id"].stringValue())["possible_diseases"];
                // Fatal, so the first symptom without diseases ends the whole test; the trace
                // above names it.
                ASSERT_GT(diseases.count(), 0u);
                for (const auto& d : diseases.arrayValue()) {
                    EXPECT_FALSE(d["desc"].stringValue().empty()) << d["name"].stringValue();
                    Value detail = get("science/diseasedetail/" + d["id"].stringValue());
                    // The disease is named in the symptom's list and again in its detail, and the
                    // two must agree.
                    EXPECT_EQ(detail["name"], d["name"]);
                    for (const char* key : {"description", "symptoms", "checkups", "cure", "prevention"})
                        EXPECT_FALSE(detail[key].stringValue().empty()) << d["name"].stringValue() << " " << key;
                }
            }
        }
    EXPECT_GT(symptoms, 0u);

    peers::HomeSearchDemo home;
    ASSERT_TRUE(home.load(peers::homeSearchDemoDataFile()));
    home.install(server);
    // This answer has pageData at the top level, not under data.
    Value offered = get("science/diseaseList?keyWord=&pageNo=1&pageSize=100")["pageData"];
    ASSERT_GT(offered.count(), 0u);
    Value categories = get("health/diseaseCategory")["data"];
    // Adds the diseases of each category to those of the home search. One offered by both is
    // simply checked twice.
    for (const auto& category : categories.arrayValue())
        offered.addObjectsFromArray(
            get("health/findDiseaseList/1/100?name=&caId=" + category["id"].stringValue())["data"]["pageData"]);
    for (const auto& d : offered.arrayValue()) {
        SCOPED_TRACE(d["name"].stringValue());
        Value sections = get("health/diseaseDetail/" + d["diseaseId"].stringValue())["data"]["diseaseContent"];
        ASSERT_GE(sections.count(), 4u);
        for (const auto& section : sections.arrayValue()) {
            std::string text = section["scienceContent"].stringValue();
            EXPECT_FALSE(text.empty());
            // A single "<" counts as markup, so the texts may not use it even as a less-than sign.
            EXPECT_EQ(text.find('<'), std::string::npos) << text;
        }
    }

    for (const char* type : {"1", "2", "3"}) {
        Value articles = get(std::string("health/healthInfo/1/100?typeId=") + type)["data"]["pageData"];
        EXPECT_GT(articles.count(), 0u) << "type " << type << " has no articles";
        for (const auto& a : articles.arrayValue()) {
            std::string url = a["upload_attachment_url"].stringValue();
            // The port is known only once the server runs, so the expected start of the address is
            // built here.
            std::string prefix = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
            // rfind from position 0 matches only at the start, so this asks whether the address
            // begins with the prefix. It is fatal because the substr below throws when the address
            // is too short.
            ASSERT_EQ(url.rfind(prefix, 0), 0u) << a["id"].stringValue() << " " << url;
            // One less than the prefix's length keeps its last slash: with port 8080 the prefix
            // has 22 characters, and cutting at 21 leaves a path that begins with "/".
            auto res = client->Get(url.substr(prefix.size() - 1));
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 200) << url;
            EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
        }
    }
}

}  // namespace
