#include "peers/KnowledgeDemo.h"

#include <mutex>

#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"

namespace peers {

using pf::Value;

struct KnowledgeDemo::Impl {
    std::mutex mutex;
    Value science;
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
}

std::string knowledgeDemoDataFile() { return pf::joinPath(demoDataDirectory(), "knowledge/science.json"); }

}  // namespace peers
