/*
 * Answers the home screen's requests from one JSON catalogue held in memory. load() checks the
 * document and remembers the folder it came from; install() registers routes that only read. The
 * two searches go the same way: collect the records that mention the word, count them, then cut
 * out one page. Pictures and the lecture page are served by name from the catalogue's folder.
 */
#include "peers/HomeSearchDemo.h"

#include <algorithm>
#include <mutex>

#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"

namespace peers {

using pf::Value;

namespace {

// Page numbers and sizes taken from a request pass through here, so searchPage gets values of at
// least 1; zero or less becomes the fallback.
std::int64_t positive(const std::string& text, std::int64_t fallback) {
    std::int64_t n = Value(text).integerValue();
    return n > 0 ? n : fallback;
}

Value searchPage(const Value& list, std::int64_t page, std::int64_t size) {
    Value out = Value::array();
    auto total = static_cast<std::int64_t>(list.count());
    // Pages count from 1: of 25 records at size 10, page 2 takes indexes 10 to 19, page 3 takes 20
    // to 24, and page 4 would start at 30, past the total, and is empty.
    for (std::int64_t i = (page - 1) * size; i < std::min(total, page * size); ++i)
        out.addObject(list[static_cast<std::size_t>(i)]);
    return out;
}

bool mentions(const Value& record, const std::string& word, std::initializer_list<const char*> fields) {
    // An empty word selects every record, so such a search pages through the whole list.
    if (word.empty()) return true;
    for (const char* f : fields)
        if (record[f].stringValue().find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

struct HomeSearchDemo::Impl {
    mutable std::mutex mutex;
    Value catalogue;
    std::string folder;
};

HomeSearchDemo::HomeSearchDemo() : impl_(std::make_shared<Tracked<Impl>>()) {}
HomeSearchDemo::~HomeSearchDemo() = default;

bool HomeSearchDemo::load(const std::string& jsonFile, std::string* error) {
    Impl& d = impl_->edit();
    auto text = pf::readFile(jsonFile);
    std::string why;
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    // A file that cannot be read leaves the document nil, so this one test covers it together with
    // bad JSON and a document of another shape. Returning here leaves an earlier catalogue in
    // place.
    if (!doc["advertisements"].isDict() || !doc["medicines"].isArray() || !doc["diseases"].isArray()) {
        if (error) *error = jsonFile + ": " + (!text ? "cannot be read" : why.empty() ? "no catalogue" : why);
        return false;
    }
    std::lock_guard lock(d.mutex);
    d.catalogue = doc;
    auto slash = jsonFile.find_last_of('/');
    // "data/home/catalogue.json" gives "data/home"; a bare file name gives ".", the working
    // directory.
    d.folder = slash == std::string::npos ? "." : jsonFile.substr(0, slash);
    return true;
}

void HomeSearchDemo::install(ProductServer& server) {
    // The routes are handed a weak pointer, so the server does not keep the demo's state alive
    // after the demo is gone.
    std::weak_ptr<Tracked<Impl>> weak = impl_;
    auto on = [&server, weak](const std::string& method, const std::string& path, RouteEffect effect, auto handler) {
        routeDemo(server, weak, method, path, effect, std::move(handler));
    };
    const std::string rest = "/vudadedUza/rest";

    on("GET", rest + "/advertise/getAdvertise/{code}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        // Picture and page names become addresses on this server.
        std::string home = "http://" + r.header("Host") + "/peers/home/";
        Value out = Value::array();
        for (Value ad : d.catalogue["advertisements"][r.param("code")].arrayValue()) {
            ad.setObject(home + ad["upload_attachment_url"].str(), "upload_attachment_url");
            // An advertisement without a page keeps its empty url; with the prefix it would point
            // at the bare "/peers/home/" address.
            if (!ad["url"].stringValue().empty()) ad.setObject(home + ad["url"].stringValue(), "url");
            out.addObject(ad);
        }
        return demoOk(out);
    });
    on("GET", rest + "/doctorSearch/getHotKeyWord", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest&) { return demoOk(d.catalogue["hotKeywords"]); });
    on("GET", rest + "/medicineSearch/medicineList/{page}/{size}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           std::string word = queryItem(r.decryptedQuery, "keyWord");
           Value found = Value::array();
           for (const auto& m : d.catalogue["medicines"].arrayValue())
               if (mentions(m, word, {"goodsName", "keywords"})) {
                   Value row = m;
                   // The keywords serve the match only and are taken off the row before it is
                   // answered.
                   row.removeObjectForKey("keywords");
                   found.addObject(row);
               }
           // The total counts all matches, not the rows of the page: 25 matches at page 3 and size
           // 10 give totals 25 with 5 rows.
           return demoOk(Value::dict(
               {{"totals", static_cast<std::int64_t>(found.count())},
                {"pageData", searchPage(found, positive(r.param("page"), 1), positive(r.param("size"), 10))}}));
       });
    // The disease list answers at the top level, not under "data".
    on("GET", rest + "/science/diseaseList", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string word = queryItem(r.decryptedQuery, "keyWord");
        Value found = Value::array();
        for (const auto& s : d.catalogue["diseases"].arrayValue())
            if (mentions(s, word, {"name"}))
                found.addObject(Value::dict({{"diseaseId", s["diseaseId"]}, {"name", s["name"]}}));
        Value page = searchPage(found, positive(queryItem(r.decryptedQuery, "pageNo"), 1),
                                positive(queryItem(r.decryptedQuery, "pageSize"), 100));
        // Here success is the text "true", not a boolean, and the total again counts the matches
        // before paging.
        return Answer::json(Value::dict(
            {{"success", "true"}, {"totals", static_cast<std::int64_t>(found.count())}, {"pageData", page}}));
    });
    // The pictures, and the page of the lecture the first banner opens.
    on("GET", "/peers/home/{name}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        if (r.param("name") != "lecture.html") return demoPicture(d.folder, r.param("name"));
        auto page = pf::readFile(pf::joinPath(d.folder, "lecture.html"));
        Answer a = page ? Answer::text(*page) : Answer::text("not found", 404);
        a.contentType = page ? "text/html; charset=utf-8" : "text/plain";
        a.cipher = Answer::Cipher::Never;
        return a;
    });
}

std::string homeSearchDemoDataFile() { return pf::joinPath(demoDataDirectory(), "home/catalogue.json"); }

}  // namespace peers
