/*
 * Answers the health knowledge pages from two JSON documents held in memory, one for symptoms,
 * diseases and assessments, the other for the disease lookup and the news. The loading step parses
 * and checks both documents before it stores either, under one lock, along with the folder that
 * pictures are served from. Installing registers handlers that pick their part of those documents
 * by path parameter or query item and shape it for the client. The science routes answer bare
 * JSON, while the health and assessment routes wrap theirs through demoOk or demoRefused.
 */
#include "peers/KnowledgeDemo.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace {

// An article with its picture's name made an address on this server.
Value withPictureAddress(Value article, const RecordedRequest& r) {
    std::string name = article["upload_attachment_url"].stringValue();
    if (!name.empty() && name.find('/') == std::string::npos)
        article.setObject(Value("http://" + r.header("Host") + "/peers/knowledge/" + name), "upload_attachment_url");
    return article;
}

}  // namespace

struct KnowledgeDemo::Impl {
    // Mutable so that it can be locked through a const Impl, the form in which the reading
    // handlers receive the state.
    mutable std::mutex mutex;
    // Holds "symptoms" by body part, "symptom" and "diseases" by id, and the "assessments" with
    // their questions and advice.
    Value science;
    // Holds the categories, the diseases by category id, their details by disease id, the article
    // types and the articles.
    Value health;
    // The folder of the data file, from which demoPicture serves the articles' pictures.
    std::string folder;

    // Points into science, so the result must not be kept beyond a load that replaces the
    // document. Callers test it for null before they use it.
    const Value* assessment(const std::string& id) const { return recordWhere(science, "assessments", "id", id); }
};

// Ownership is shared so that install can give the routes a weak pointer, which does not keep the
// state alive by itself.
KnowledgeDemo::KnowledgeDemo() : impl_(std::make_shared<Tracked<Impl>>()) {}
KnowledgeDemo::~KnowledgeDemo() = default;

// Both files are read and checked before anything is stored, so a failed load leaves science,
// health and folder as they were.
bool KnowledgeDemo::load(const std::string& jsonFile, std::string* error) {
    Impl& d = impl_->edit();
    auto text = pf::readFile(jsonFile);
    std::string why;
    // An unreadable file gives an empty Value, which fails the dictionary checks below, so a
    // missing file and a malformed one are refused at the same place.
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    if (!doc["symptoms"].isDict() || !doc["symptom"].isDict() || !doc["diseases"].isDict()) {
        // The reason is chosen in order: the file could not be read, the parser complained, or the
        // JSON was sound but lacks one of the three tables.
        if (error) *error = jsonFile + ": " + (!text ? "cannot be read" : why.empty() ? "no symptoms" : why);
        return false;
    }
    // The disease lookup and the news beside it (make_health_demo.py).
    const std::string healthFile = (std::filesystem::path(jsonFile).parent_path() / "health.json").string();
    auto healthText = pf::readFile(healthFile);
    Value health = healthText ? pf::parseJSON(*healthText, &why) : Value();
    // Runs before the check and the store, so the document that is checked is the one the routes
    // serve.
    followToday(health);
    if (!health["categories"].isArray() || !health["articles"].isArray()) {
        if (error) *error = healthFile + ": " + (!healthText ? "cannot be read" : why.empty() ? "no categories" : why);
        return false;
    }
    // Taken only for the three assignments, since reading and parsing need no shared state.
    // Holding it over all three keeps a reader under the same lock from seeing documents of two
    // different loads.
    std::lock_guard lock(d.mutex);
    d.science = doc;
    d.health = health;
    d.folder = std::filesystem::path(jsonFile).parent_path().string();
    return true;
}

void KnowledgeDemo::install(ProductServer& server) {
    std::weak_ptr<Tracked<Impl>> weak = impl_;
    // The GETs of the knowledge pages.
    auto on = [&server, weak](const std::string& path, RouteEffect effect, auto handler) {
        routeDemo(server, weak, "GET", path, effect, std::move(handler));
    };
    const std::string science = "/vudadedUza/rest/science";

    // Terms marked "3" go to everyone: sexType=1 answers the terms marked "1" and those marked
    // "3". Each term is cut down to its id and name.
    on(science + "/findSymptomTerm/{bid}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string sex = queryItem(r.decryptedQuery, "sexType");
        Value terms = Value::array();
        for (const auto& term : d.science["symptoms"][r.param("bid")].arrayValue())
            if (term["sex"] == std::string_view("3") || term["sex"] == std::string_view(sex))
                terms.addObject(Value::dict({{"id", term["id"]}, {"name", term["name"]}}));
        return Answer::json(terms);
    });
    on(science + "/symptom/{sid}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value symptom = d.science["symptom"][r.param("sid")];
        return Answer::json(symptom.isDict() ? symptom : Value::dict());
    });
    on(science + "/diseasedetail/{id}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value disease = d.science["diseases"][r.param("id")];
        return Answer::json(disease.isDict() ? disease : Value::dict());
    });

    const std::string health = "/vudadedUza/rest/health";
    // From here on answers go through demoOk, unlike the bare JSON of the science routes.
    on(health + "/diseaseCategory", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest&) { return demoOk(d.health["categories"]); });
    on(health + "/findDiseaseList/{page}/{size}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value list = d.health["diseases"][queryItem(r.decryptedQuery, "caId")];
        // A category without a list answers an empty array and totals 0. Page and size serve only
        // to match the path: the whole list comes in one answer.
        if (!list.isArray()) list = Value::array();
        return demoOk(Value::dict({{"totals", static_cast<std::int64_t>(list.count())}, {"pageData", list}}));
    });
    on(health + "/diseaseDetail/{id}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value detail = d.health["details"][r.param("id")];
        // An unknown id still answers a dictionary whose diseaseContent is an array, so that the
        // client finds the shape it reads.
        return demoOk(detail.isDict() ? detail : Value::dict({{"diseaseContent", Value::array()}}));
    });
    on(health + "/healthInfoType", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest&) { return demoOk(d.health["types"]); });
    // Articles of a type as filed (no type: the hot ones), or, for the home
    // tab's search, those whose title holds the key word.
    on(health + "/healthInfo/{page}/{size}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string type = queryItem(r.decryptedQuery, "typeId"), word = queryItem(r.decryptedQuery, "keyWord");
        // The presence of the item decides, not its value. An empty keyWord is still a search, and
        // since the empty text is found in any title, it takes every article.
        const bool search = r.decryptedQuery.find("keyWord=") != std::string::npos;
        Value found = Value::array();
        for (const auto& a : d.health["articles"].arrayValue()) {
            bool take = search         ? a["article_title"].stringValue().find(word) != std::string::npos
                        : type.empty() ? a["hot"].boolValue()
                                       : a["type_id"] == std::string_view(type);
            if (take) found.addObject(withPictureAddress(a, r));
        }
        // A page or size below 1 counts as 1, which keeps the first index below from being
        // negative.
        std::int64_t page = std::max<std::int64_t>(1, Value(r.param("page")).integerValue());
        std::int64_t size = std::max<std::int64_t>(1, Value(r.param("size")).integerValue());
        Value rows = Value::array();
        // With 25 articles found and size 10, page 2 gives indexes 10 to 19, page 3 gives 20 to
        // 24, and page 4 gives no rows.
        for (std::int64_t i = (page - 1) * size; i < page * size && i < static_cast<std::int64_t>(found.count()); ++i)
            rows.addObject(found[static_cast<std::size_t>(i)]);
        // The totals count the matches before paging, so the client can tell whether more pages
        // follow.
        return demoOk(Value::dict(
            {{"totals", static_cast<std::int64_t>(found.count())}, {"pageSize", size}, {"pageData", rows}}));
    });
    on(health + "/healthArticle/{id}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        for (const auto& a : d.health["articles"].arrayValue())
            if (a["id"] == std::string_view(r.param("id"))) return demoOk(withPictureAddress(a, r));
        return demoRefused("没有该文章");
    });

    // The addresses that withPictureAddress writes lead here, so a change of this path has to be
    // made there too.
    on("/peers/knowledge/{name}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) { return demoPicture(d.folder, r.param("name")); });

    const std::string evalute = "/vudadedUza/rest/evalute";
    // Lists the conditions without their questions or advice; the questions are fetched by id from
    // riskitem.
    on(evalute + "/disease/{page}/{size}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest&) {
        Value list = Value::array();
        for (const auto& a : d.science["assessments"].arrayValue())
            list.addObject(Value::dict({{"id", a["id"]},
                                        {"name", a["name"]},
                                        {"nums", a["nums"]},
                                        {"upload_attachment_url", a["upload_attachment_url"]}}));
        return demoOk(Value::dict({{"totals", static_cast<std::int64_t>(list.count())}, {"pageData", list}}));
    });
    on(evalute + "/riskitem/{id}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        const Value* found = d.assessment(r.param("id"));
        return demoOk(found ? (*found)["items"] : Value::array());
    });
    routeDemo<Impl>(server, weak, "POST", evalute + "/riskperson", RouteEffect::Changes,
                    [](Impl& d, const RecordedRequest& r) {
                        // Falls back to the body as received when there is no decrypted one, so a
                        // plain JSON request works too.
                        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
                        const Value* found = d.assessment(body["diseaseId"].stringValue());
                        if (!found) return demoRefused("没有该评估");
                        // The points of the chosen options, and the advice of their band.
                        std::int64_t score = 0;
                        // Each id is looked for among the options of every question. Ids "11,23"
                        // worth 2 and 3 points give 5; an unknown id adds nothing, and an id sent
                        // twice counts twice.
                        for (const auto& id : pf::componentsSeparatedByString(body["itemDetailIds"].stringValue(), ","))
                            for (const auto& item : (*found)["items"].arrayValue())
                                for (const auto& option : item["lstItemDetail"].arrayValue())
                                    if (option["id"] == std::string_view(id))
                                        score += option["detailScore"].integerValue();
                        std::string advice;
                        // The last band whose "from" the score reaches wins, so the bands must
                        // stand in rising order. With bands from 0, 10 and 20, a score of 12 gets
                        // the second one's text; a score below them all leaves the advice empty.
                        for (const auto& band : (*found)["advice"].arrayValue())
                            if (score >= band["from"].integerValue()) advice = band["text"].stringValue();
                        return demoOk(Value::dict({{"score", score}, {"riskLevelSuggestion", advice}}));
                    });
}

std::string knowledgeDemoDataFile() { return pf::joinPath(demoDataDirectory(), "knowledge/science.json"); }

}  // namespace peers
