#include "peers/KnowledgeDemo.h"

#include <mutex>

#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

struct KnowledgeDemo::Impl {
    std::mutex mutex;
    Value science;

    const Value* assessment(const std::string& id) const {
        for (const auto& a : science["assessments"].arrayValue())
            if (a["id"] == std::string_view(id)) return &a;
        return nullptr;
    }
};

KnowledgeDemo::KnowledgeDemo() : impl_(std::make_shared<Impl>()) {}
KnowledgeDemo::~KnowledgeDemo() = default;

bool KnowledgeDemo::load(const std::string& jsonFile, std::string* error) {
    auto text = pf::readFile(jsonFile);
    std::string why;
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    if (!doc["symptoms"].isDict() || !doc["symptom"].isDict() || !doc["diseases"].isDict()) {
        if (error) *error = jsonFile + ": " + (!text ? "cannot be read" : why.empty() ? "no symptoms" : why);
        return false;
    }
    std::lock_guard lock(impl_->mutex);
    impl_->science = doc;
    return true;
}

void KnowledgeDemo::install(ProductServer& server) {
    std::weak_ptr<Impl> weak = impl_;
    auto on = [&server, weak](const std::string& path, std::function<Answer(Impl&, const RecordedRequest&)> handler) {
        routeDemo(server, weak, "GET", path, std::move(handler));
    };
    const std::string science = "/vudadedUza/rest/science";

    on(science + "/findSymptomTerm/{bid}", [](Impl& d, const RecordedRequest& r) {
        std::string sex = queryItem(r.decryptedQuery, "sexType");
        Value terms = Value::array();
        for (const auto& term : d.science["symptoms"][r.param("bid")].arrayValue())
            if (term["sex"] == std::string_view("3") || term["sex"] == std::string_view(sex))
                terms.addObject(Value::dict({{"id", term["id"]}, {"name", term["name"]}}));
        return Answer::json(terms);
    });
    on(science + "/symptom/{sid}", [](Impl& d, const RecordedRequest& r) {
        Value symptom = d.science["symptom"][r.param("sid")];
        return Answer::json(symptom.isDict() ? symptom : Value::dict());
    });
    on(science + "/diseasedetail/{id}", [](Impl& d, const RecordedRequest& r) {
        Value disease = d.science["diseases"][r.param("id")];
        return Answer::json(disease.isDict() ? disease : Value::dict());
    });

    const std::string evalute = "/vudadedUza/rest/evalute";
    on(evalute + "/disease/{page}/{size}", [](Impl& d, const RecordedRequest&) {
        Value list = Value::array();
        for (const auto& a : d.science["assessments"].arrayValue())
            list.addObject(Value::dict({{"id", a["id"]},
                                        {"name", a["name"]},
                                        {"nums", a["nums"]},
                                        {"upload_attachment_url", a["upload_attachment_url"]}}));
        return demoOk(Value::dict({{"totals", static_cast<std::int64_t>(list.count())}, {"pageData", list}}));
    });
    on(evalute + "/riskitem/{id}", [](Impl& d, const RecordedRequest& r) {
        const Value* found = d.assessment(r.param("id"));
        return demoOk(found ? (*found)["items"] : Value::array());
    });
    routeDemo<Impl>(server, weak, "POST", evalute + "/riskperson", [](Impl& d, const RecordedRequest& r) {
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        const Value* found = d.assessment(body["diseaseId"].stringValue());
        if (!found) return demoRefused("没有该评估");
        // The points of the chosen options, and the advice of their band.
        std::int64_t score = 0;
        for (const auto& id : pf::componentsSeparatedByString(body["itemDetailIds"].stringValue(), ","))
            for (const auto& item : (*found)["items"].arrayValue())
                for (const auto& option : item["lstItemDetail"].arrayValue())
                    if (option["id"] == std::string_view(id)) score += option["detailScore"].integerValue();
        std::string advice;
        for (const auto& band : (*found)["advice"].arrayValue())
            if (score >= band["from"].integerValue()) advice = band["text"].stringValue();
        return demoOk(Value::dict({{"score", score}, {"riskLevelSuggestion", advice}}));
    });
}

std::string knowledgeDemoDataFile() { return pf::joinPath(demoDataDirectory(), "knowledge/science.json"); }

}  // namespace peers
