/*
 * Answers a product server's requests about doctors, hospitals, articles, ratings and follows out
 * of one JSON document held in memory. load parses and adapts the document, then swaps it in under
 * the mutex; install registers handlers that filter the document, shape rows, cut a page and wrap
 * it with demoOk or demoRefused. Comments and follows sent by clients go into two maps beside the
 * document, which itself changes only on load. The data belongs to the demo object and the routes
 * hold weak references, so they refuse once it is gone. Routes and public getters take the same
 * mutex, while the methods of Impl expect it to be held already.
 */
#include "peers/DoctorWorldDemo.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSDateFormatter.h"

namespace peers {

using pf::Value;

namespace {

// The fields of a doctor's search row; the others are the demo's own.
constexpr const char* kRowFields[] = {"doctor_id", "name",     "title_name", "desc_sub",  "hos_name",  "good_disease",
                                      "mincost",   "star_num", "photoFlag",  "phoneFlag", "videoFlag", "appFlag"};

// Only plain file names of the photo folder.
bool isPhotoName(const std::string& name) {
    // Five characters is the shortest name possible, one before ".png". Since '/' is not among the
    // characters accepted below, and ".." is refused here, a name cannot lead out of the folder it
    // is joined to.
    if (name.size() < 5 || name.find("..") != std::string::npos || name.substr(name.size() - 4) != ".png") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // The cast matters: std::isalnum is undefined for a negative char, which the bytes of
        // non-ASCII text can be.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// A number from the query, or the fallback when it comes out as zero or less. With a positive
// fallback the result is thus positive, which pageOf needs of both its page and its size.
std::int64_t number(const RecordedRequest& r, const std::string& item, std::int64_t fallback) {
    std::int64_t n = Value(queryItem(r.decryptedQuery, item)).integerValue();
    return n > 0 ? n : fallback;
}

// One page of a list; a page past the end is the last page again, as the
// server answers (the lists tell pages apart by their records).
Value pageOf(const Value& list, std::int64_t page, std::int64_t size, bool lastAgain) {
    // Needs page and size of at least 1, as size is a divisor and a smaller page would give
    // negative indexes.
    auto total = static_cast<std::int64_t>(list.count());
    // Rounds up, so a part-filled page counts: 41 records at 20 a page give (41 + 19) / 20 = 3
    // pages.
    std::int64_t pages = (total + size - 1) / size;
    // With those 41 records, page 5 becomes page 3 and holds the one record at index 40. An empty
    // list has no pages, and the test for pages > 0 keeps its page from being set to 0.
    if (lastAgain && pages > 0 && page > pages) page = pages;
    Value out = Value::array();
    // Without lastAgain a page past the end starts beyond total, so the loop does not run and the
    // answer is an empty array.
    for (std::int64_t i = (page - 1) * size; i < std::min(total, page * size); ++i)
        out.addObject(list[static_cast<std::size_t>(i)]);
    return out;
}

}  // namespace

// The data behind the routes. None of its methods locks: routeDemo and the public getters take the
// mutex first, and as std::mutex is not recursive, code in here or in a handler must not call
// those getters.
struct DoctorWorldDemo::Impl {
    // Mutable so that readers holding a const Impl can lock it too.
    mutable std::mutex mutex;
    Value world;
    std::string photoFolder;
    std::map<std::string, Value> ratings;  // by doctor id, newest first
    // Doctor ids by user id. Being a set, it ignores a repeated follow and lists ids in text order
    // ("10" before "9"), not in the order they were followed.
    std::map<std::string, std::set<std::string>> follows;

    // The pointer leads into world's own array, so use it only while the lock is held; load
    // replaces world.
    const Value* doctor(const std::string& id) const { return recordWhere(world, "doctors", "doctor_id", id); }
    // Copies the listed fields only, so fields such as hosId or diseaseIds, which the filters use,
    // do not reach the client. The picture's address is worked out per request instead of being
    // copied.
    Value row(const Value& d, const RecordedRequest& r) const {
        Value out = Value::dict();
        for (const char* key : kRowFields) out.setObject(d[key], key);
        out.setObject(photoURL(d, r), "upload_attachment_url");
        return out;
    }
    static std::string photoURL(const Value& d, const RecordedRequest& r) {
        // Built on the Host header, so the address names the server the way this client reached
        // it. Without that header the address is left empty.
        std::string host = r.header("Host");
        return host.empty() ? std::string() : "http://" + host + "/peers/photos/" + d["photo"].stringValue();
    }
    // A doctor's ratings: kept once one is given, else as the world has them.
    Value ratingsOf(const std::string& id) const {
        auto it = ratings.find(id);
        // An entry in ratings replaces the world's list altogether; the two are not merged here. A
        // doctor with neither gets an empty array, so callers can count and page the result
        // without a check.
        Value all = it != ratings.end() ? it->second : world["details"][id]["ratings"];
        return all.isArray() ? all : Value::array();
    }
    Value& ratingsToChange(const std::string& id) {
        auto it = ratings.find(id);
        // The first change starts from the list shown so far, so that the world's ratings stay in
        // view next to the new one. The reference returned stays good while other doctors are
        // added, as std::map does not move its entries.
        if (it == ratings.end()) it = ratings.emplace(id, ratingsOf(id)).first;
        return it->second;
    }
    // The doctors a user follows.
    std::set<std::string> followsOf(const std::string& user) const {
        // Uses find, since operator[] would add an entry and cannot be called on a const map. An
        // unknown user simply follows nobody.
        auto it = follows.find(user);
        return it != follows.end() ? it->second : std::set<std::string>{};
    }
    // ---- Hospitals
    const Value* hospital(const std::string& id) const { return recordWhere(world, "hospitals", "id", id); }
    // The province record of a city id, or nil.
    Value provinceOf(const std::string& cityId) const {
        // City lists are keyed by province id and a hospital carries only its cityId, so the
        // province is found by trying each province's cities.
        for (const auto& p : world["provinces"].arrayValue())
            for (const auto& c : world["cities"][p["id"].stringValue()].arrayValue())
                if (c["id"] == std::string_view(cityId)) return p;
        return Value();
    }
    Value cityOf(const std::string& cityId) const {
        // Goes through the city lists of all provinces, as the caller has no province id to look
        // one up by.
        for (const auto& [province, cities] : world["cities"].dictValue())
            for (const auto& c : cities.arrayValue())
                if (c["id"] == std::string_view(cityId)) return c;
        return Value();
    }
    static const char* gradeName(const std::string& grade) {
        // Whatever is neither "1" nor "2" gets the third label, an empty grade included.
        return grade == "1" ? "三级甲等" : grade == "2" ? "二级甲等" : "三级乙等";
    }
    // A place name matches a record's name as given or without its last
    // "省"/"市" ("青禾" finds 青禾市).
    static bool sameplace(const std::string& asked, const std::string& name) {
        // An empty question matches every name. The suffix is added to the asked name only, so
        // asking "青禾市" does not find a record named "青禾".
        return asked.empty() || asked == name || asked + "市" == name || asked + "省" == name;
    }
    // Tells whether a hospital passes every filter in the query; an absent item filters nothing.
    // The province is not read from the hospital but derived from its city.
    bool hospitalMatches(const Value& h, const RecordedRequest& r) const {
        auto item = [&](const char* name) { return queryItem(r.decryptedQuery, name); };
        std::string city = h["cityId"].stringValue();
        Value province = provinceOf(city);
        std::string provinceId = item("provinceId");
        // "0" stands for all provinces, like an empty item. The city id below has no such value
        // and is compared as it is.
        if (!provinceId.empty() && provinceId != "0" && province["id"].stringValue() != provinceId) return false;
        if (!item("cityId").empty() && item("cityId") != city) return false;
        if (!sameplace(item("provinceName"), province["provinceDesc"].stringValue())) return false;
        if (!sameplace(item("cityName"), cityOf(city)["cityDesc"].stringValue())) return false;
        if (!item("grade").empty() && item("grade") != h["grade"].stringValue()) return false;
        std::string word = item("keyWord");
        return word.empty() || h["hosName"].stringValue().find(word) != std::string::npos;
    }
    std::int64_t doctorCount(const std::string& hosId) const {
        std::int64_t n = 0;
        // Each comparison adds 0 or 1, which makes the sum the number of matching doctors.
        for (const auto& d : world["doctors"].arrayValue()) n += d["hosId"] == std::string_view(hosId);
        return n;
    }
    // The departments that have doctors at the hospital, each with the
    // sub-departments whose realDepartId the doctor search filters by.
    Value departmentsOf(const std::string& hosId) const {
        Value out = Value::array();
        for (const auto& dep : world["departments"].arrayValue()) {
            Value subs = Value::array();
            for (const auto& sub : world["subDepartments"][dep["id"].stringValue()].arrayValue()) {
                // The id joins hospital and sub-department: hospital "3" with sub-department "12"
                // gives "3-12". Doctors carry the same form in realDepartId, and the client sends
                // it back as a filter to matches, so all of these must keep to one format.
                std::string real = hosId + "-" + sub["id"].stringValue();
                const auto& doctors = world["doctors"].arrayValue();
                if (std::any_of(doctors.begin(), doctors.end(),
                                [&](const Value& d) { return d["realDepartId"] == std::string_view(real); }))
                    subs.addObject(Value::dict({{"departName", sub["desc"]}, {"realDepartId", real}}));
            }
            // A department none of whose sub-departments has a doctor at this hospital is left
            // out, so no entry opens on an empty list.
            if (subs.count() > 0)
                out.addObject(Value::dict({{"id", dep["id"]}, {"departDesc", dep["desc"]}, {"sublist", subs}}));
        }
        return out;
    }

    // The filter of doctorList: a doctor has to pass every item given, and an empty or absent item
    // lets everyone through. It reads the doctor's full record, not the search row, because
    // several of the fields compared are missing from the row.
    bool matches(const Value& d, const RecordedRequest& r) const {
        auto item = [&](const char* name) { return queryItem(r.decryptedQuery, name); };
        // Takes the query item's name and the record's field separately and compares them as text.
        auto same = [&](const char* name, const char* field) {
            std::string want = item(name);
            return want.empty() || d[field].stringValue() == want;
        };
        std::string province = item("provinceId");
        if (!province.empty() && province != "0" && d["provinceId"].stringValue() != province) return false;
        if (!same("cityId", "cityId") || !same("grade", "grade") || !same("hosId", "hosId") ||
            !same("departId", "departId") || !same("departSubId", "departSubId") ||
            !same("realDepartId", "realDepartId") || !same("titleId", "titleId"))
            return false;
        // One equal id in the doctor's list is enough. A doctor whose list is empty fails as soon
        // as a disease is asked for.
        if (std::string disease = item("diseaseId"); !disease.empty()) {
            const auto& ids = d["diseaseIds"].arrayValue();
            if (std::none_of(ids.begin(), ids.end(), [&](const Value& v) { return v == std::string_view(disease); }))
                return false;
        }
        // These codes are not the ones serviceOption takes: "5" means the video flag here but
        // "yizhen" there, so the two tables cannot be shared.
        static const std::map<std::string, const char*> flags{
            {"1", "photoFlag"}, {"2", "phoneFlag"}, {"5", "videoFlag"}, {"4", "appFlag"}};
        if (std::string kind = item("typeCode"); !kind.empty()) {
            auto f = flags.find(kind);
            // An unknown code matches no doctor, rather than being ignored as an empty one is.
            if (f == flags.end() || d[f->second].integerValue() != 1) return false;
        }
        if (std::string word = item("keyWord"); !word.empty()) {
            bool found = false;
            for (const char* field : {"name", "good_disease", "hos_name", "desc_sub"})
                if (d[field].stringValue().find(word) != std::string::npos) found = true;
            if (!found) return false;
        }
        return true;
    }
};

// The demo owns the data through this shared pointer, while install hands out weak ones only.
DoctorWorldDemo::DoctorWorldDemo() : impl_(std::make_shared<Tracked<Impl>>()) {}
// Letting go of the pointer ends the data and makes the routes refuse. A handler already running
// holds a strong reference of its own until it returns.
DoctorWorldDemo::~DoctorWorldDemo() = default;

// Reads, checks and completes the document in a local value before taking the lock, so a file that
// fails leaves the previous world, ratings and follows in place.
bool DoctorWorldDemo::load(const std::string& jsonFile, std::string* error) {
    Impl& d = impl_->edit();
    auto text = pf::readFile(jsonFile);
    std::string why;
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    // Must come before show_date is made below: followToday moves only texts that start with a
    // date, so a day text made earlier would keep the old day.
    followToday(doc);
    // Only these three sections are demanded. The reason given is the first that applies:
    // unreadable file, the parser's message, or "no doctors", which also covers missing details or
    // provinces.
    if (!doc["doctors"].isArray() || !doc["details"].isDict() || !doc["provinces"].isArray()) {
        if (error) *error = jsonFile + ": " + (!text ? "cannot be read" : why.empty() ? "no doctors" : why);
        return false;
    }
    // A clinic time's day as the form shows it ("12月28日"), from its date.
    Value* details = doc.mutableDict().find("details");
    for (const std::string& id : details->dictValue().keys()) {
        Value* detail = details->mutableDict().find(id);
        Value* times = detail->isDict() ? detail->mutableDict().find("yuyue") : nullptr;
        // Clinic times are optional, so a doctor without a list of them is passed over and does
        // not fail the load.
        if (!times || !times->isArray()) continue;
        for (Value& time : times->mutableArray()) {
            std::string date = time["schedule_date"].stringValue();
            // From "2024-12-28", positions 5 and 8 give "12" and "28", hence "12月28日". The length
            // test keeps both cuts inside the text; a shorter date gets no show_date.
            if (date.size() >= 10)
                time.setObject(Value(date.substr(5, 2) + "月" + date.substr(8, 2) + "日"), "show_date");
        }
    }
    // From here on handlers may be waiting; world, folder, ratings and follows change under one
    // lock, so no request sees a mix of old and new.
    std::lock_guard lock(d.mutex);
    d.world = doc;
    auto slash = jsonFile.find_last_of('/');
    // The photos lie beside the data file: "data/world.json" gives "data/photos", and a bare file
    // name gives "photos" under the current folder.
    d.photoFolder = pf::joinPath(slash == std::string::npos ? "." : jsonFile.substr(0, slash), "photos");
    // Entries kept from before would hide the new world's ratings, as ratingsOf prefers them.
    // Follows are emptied too and then filled from the document.
    d.ratings.clear();
    d.follows.clear();
    for (const auto& [user, ids] : doc["follows"].dictValue())
        for (const auto& id : ids.arrayValue()) d.follows[user].insert(id.stringValue());
    return true;
}

Value DoctorWorldDemo::follows(const std::string& userId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    Value out = Value::array();
    for (const auto& id : d.followsOf(userId)) out.addObject(id);
    return out;
}

Value DoctorWorldDemo::ratings(const std::string& doctorId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    return d.ratingsOf(doctorId);
}

Value DoctorWorldDemo::doctorRow(const std::string& doctorId) const {
    const Impl& world = impl_->read();
    std::lock_guard lock(world.mutex);
    const Value* d = world.doctor(doctorId);
    // The blank request has no Host header, so the row's upload_attachment_url is empty, unlike in
    // rows sent by the routes.
    return d ? world.row(*d, RecordedRequest{}) : Value();
}

Value DoctorWorldDemo::serviceOption(const std::string& doctorId, const std::string& serviceId,
                                     const std::string& typeCode) const {
    // Maps an order's type code to the section of the doctor's detail that holds such options.
    static const std::map<std::string, const char*> kinds = {
        {"1", "tuwen"}, {"5", "yizhen"}, {"2", "phonezx"}, {"3", "videozx"}};
    auto kind = kinds.find(typeCode);
    // An unknown code or an empty id ends in nil before any data is looked at.
    if (kind == kinds.end() || serviceId.empty()) return {};
    std::lock_guard lock(impl_->read().mutex);
    // The lock above stays held to the end, because this reference may point into world, which
    // load can replace.
    const Value& v = impl_->read().world["details"][doctorId][kind->second];
    // A section may be a single option or a list of them, so both shapes are tried. An id found
    // only under another kind is not looked for and gives nil.
    if (v.isDict() && v["id"].stringValue() == serviceId) return v;
    for (const Value& o : v.arrayValue())
        if (o["id"].stringValue() == serviceId) return o;
    return {};
}

void DoctorWorldDemo::install(ProductServer& server) {
    std::weak_ptr<Tracked<Impl>> weak = impl_;
    // Shortens each registration below. The handler's first parameter decides its access: const
    // Impl& is given the data to read, Impl& is given it through edit, so the effect named should
    // agree with it.
    auto on = [&server, weak](const std::string& method, const std::string& path, RouteEffect effect, auto handler) {
        routeDemo(server, weak, method, path, effect, std::move(handler));
    };
    const std::string rest = "/vudadedUza/rest";

    on("GET", rest + "/doctorSearch/doctorList/{page}/{size}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           Value found = Value::array();
           for (const auto& doctor : d.world["doctors"].arrayValue())
               if (d.matches(doctor, r)) found.addObject(d.row(doctor, r));
           // Zero or negative values from the path are raised to 1, as pageOf requires.
           std::int64_t page = std::max<std::int64_t>(1, Value(r.param("page")).integerValue());
           std::int64_t size = std::max<std::int64_t>(1, Value(r.param("size")).integerValue());
           // totals counts all matches, not the rows of this page: with 25 matches at 10 a page,
           // page 3 carries 5 rows and page 4 none, both with totals 25.
           return demoOk(Value::dict(
               {{"totals", static_cast<std::int64_t>(found.count())}, {"pageData", pageOf(found, page, size, false)}}));
       });
    // The search screen's doctors and a disease's recommended doctors: the
    // keyword in name, specialities, hospital or department; twenty to a
    // page when no size is asked; a page past the end is the last page
    // again. `data` is a list of one page record.
    on("GET", rest + "/doctorSearch/searchDocList", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string word = queryItem(r.decryptedQuery, "q");
        Value found = Value::array();
        for (const auto& doctor : d.world["doctors"].arrayValue()) {
            // Without a keyword every doctor is a hit.
            bool hit = word.empty();
            for (const char* field : {"name", "good_disease", "hos_name", "desc_sub"})
                if (doctor[field].stringValue().find(word) != std::string::npos) hit = true;
            if (hit) found.addObject(d.row(doctor, r));
        }
        return demoOk(Value::array(
            {Value::dict({{"totals", static_cast<std::int64_t>(found.count())},
                          {"pageData", pageOf(found, number(r, "pageNo", 1), number(r, "pageSize", 20), true)}})}));
    });
    on("GET", rest + "/provinceCity/province", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest&) { return demoOk(d.world["provinces"]); });
    on("GET", rest + "/provinceCity/city/{id}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value cities = d.world["cities"][r.param("id")];
        // An unknown province answers with an empty array; a nil would make demoOk leave "data"
        // out of the answer.
        return demoOk(cities.isArray() ? cities : Value::array());
    });
    on("GET", rest + "/dict/department", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest&) { return demoOk(d.world["departments"]); });
    on("GET", rest + "/dict/departmentSub/{id}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value subs = d.world["subDepartments"][r.param("id")];
        return demoOk(subs.isArray() ? subs : Value::array());
    });

    on("GET", rest + "/hospitalSearch/hospitalList/{page}/{size}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           Value found = Value::array();
           for (const auto& h : d.world["hospitals"].arrayValue())
               if (d.hospitalMatches(h, r))
                   found.addObject(Value::dict({{"id", h["id"]},
                                                {"hosName", h["hosName"]},
                                                {"gradeName", Impl::gradeName(h["grade"].stringValue())},
                                                {"doctorNum", d.doctorCount(h["id"].stringValue())}}));
           std::int64_t page = std::max<std::int64_t>(1, Value(r.param("page")).integerValue());
           std::int64_t size = std::max<std::int64_t>(1, Value(r.param("size")).integerValue());
           return demoOk(Value::dict(
               {{"totals", static_cast<std::int64_t>(found.count())}, {"pageData", pageOf(found, page, size, false)}}));
       });
    on("GET", rest + "/hospitalSearch/getHospitalInfo/{id}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           const Value* h = d.hospital(r.param("id"));
           if (!h) return demoRefused("医院不存在");
           Value data = Value::dict({{"gradeName", Impl::gradeName((*h)["grade"].stringValue())}});
           for (const char* key : {"id", "hosName", "hosAddress", "hosTelephone", "simpleDesc"})
               data.setObject((*h)[key], key);
           return demoOk(data);
       });
    on("GET", rest + "/hospitalSearch/getHosDepartment/{id}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           // Tells an unknown hospital, which is refused, from a known one without doctors, which
           // answers with an empty list.
           if (!d.hospital(r.param("id"))) return demoRefused("医院不存在");
           return demoOk(d.departmentsOf(r.param("id")));
       });

    on("GET", rest + "/doctorSearch/doctorDetail/{id}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           const Value* doctor = d.doctor(r.param("id"));
           if (!doctor) return demoRefused("医生不存在");
           Value detail = d.world["details"][r.param("id")];
           // The head is the search row plus simple_desc, which lies in the details section and
           // not in the doctor's own record.
           Value head = d.row(*doctor, r);
           head.setObject(detail["simple_desc"], "simple_desc");
           std::string user = queryItem(r.decryptedQuery, "userId");
           // Without a userId the flag is "0", and follows is not consulted.
           bool followed = !user.empty() && d.followsOf(user).count(r.param("id")) > 0;
           Value data = Value::dict({{"doctor", head}, {"attentionFlag", followed ? "1" : "0"}});
           for (const char* key : {"tuwen", "yizhen", "phonezx", "videozx", "yuyue"}) data.setObject(detail[key], key);
           return demoOk(data);
       });
    on("GET", rest + "/doctorService/getAppTimeList/{id}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           Value times = d.world["details"][r.param("id")]["yuyue"];
           return demoOk(times.isArray() ? times : Value::array());
       });
    on("GET", rest + "/orderEvaluate/evaluation/{id}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        // A copy taken under the lock, holding the comments sent so far as well as the world's
        // ratings. Past its last page the answer is empty, as lastAgain is false.
        const Value all = d.ratingsOf(r.param("id"));
        return demoOk(
            Value::dict({{"totals", static_cast<std::int64_t>(all.count())},
                         {"pageData", pageOf(all, number(r, "pageNo", 1), number(r, "pageSize", 10), false)}}));
    });
    on("POST", rest + "/adv/evaluteOrder/{user}/{id}", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        std::string text = queryItem(r.decryptedQuery, "result");
        // Checked before anything is written, so that no ratings entry arises for a doctor the
        // world does not have.
        if (!d.doctor(r.param("id"))) return demoRefused("医生不存在");
        if (text.empty()) return demoRefused("评价内容不能为空");
        Value rating = Value::dict({{"username", "用户" + r.param("user")},
                                    {"evaluate_result", text},
                                    {"add_date", pf::NSDateFormatter("yyyy-MM-dd").stringFromDate(pf::dateNow())}});
        auto& kept = d.ratingsToChange(r.param("id")).mutableArray();
        // Put at the front to keep the newest first, so the comment shows at the top of page one.
        kept.insert(kept.begin(), rating);
        return demoOk(Value::dict(), "评价成功");
    });
    on("GET", rest + "/article/articleList/{id}/{acId}/{page}/{size}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           Value all = d.world["details"][r.param("id")]["articles"];
           if (!all.isArray()) all = Value::array();
           std::int64_t page = std::max<std::int64_t>(1, Value(r.param("page")).integerValue());
           std::int64_t size = std::max<std::int64_t>(1, Value(r.param("size")).integerValue());
           return demoOk(Value::dict({{"articleList", Value::dict({{"totals", static_cast<std::int64_t>(all.count())},
                                                                   {"pageData", pageOf(all, page, size, true)}})}}));
       });
    // One article of a doctor, under both key sets its screens read: the
    // doctor's own (title, content, add_date, the author's name) and the
    // health article's (article_title, article_content, create_time).
    on("GET", rest + "/article/articleDetail/{doctor}/{id}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           // Looks among this doctor's articles only; the id of another doctor's article is
           // refused.
           for (const auto& a : d.world["details"][r.param("doctor")]["articles"].arrayValue()) {
               if (a["id"] != std::string_view(r.param("id"))) continue;
               std::string author;
               for (const auto& doctor : d.world["doctors"].arrayValue())
                   if (doctor["doctor_id"] == std::string_view(r.param("doctor")))
                       author = doctor["name"].stringValue();
               // Edits a copy, since world is read-only here. The picture address is blanked
               // whatever the record held, and the author stays empty when the doctor is not
               // listed.
               Value article = a;
               article.setObject(Value(author), "name");
               article.setObject(a["title"], "article_title");
               article.setObject(a["content"], "article_content");
               article.setObject(a["add_date"], "create_time");
               article.setObject(Value(""), "upload_attachment_url");
               return demoOk(article);
           }
           return demoRefused("文章不存在");
       });
    on("GET", rest + "/order/findOrderByDoctorId", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value all = d.world["details"][queryItem(r.decryptedQuery, "doctorId")]["consultations"];
        if (!all.isArray()) all = Value::array();
        // Three to a page unless asked otherwise, and a page past the end repeats the last one.
        return demoOk(Value::dict({{"totals", static_cast<std::int64_t>(all.count())},
                                   {"pageData", pageOf(all, number(r, "pageNo", 1), number(r, "pageSize", 3), true)}}));
    });

    // Changes data although it is a GET, so the effect has to say so. Following the same doctor
    // twice succeeds and leaves one entry.
    on("GET", rest + "/attention/addDocAttention/{user}/U/{id}/{kind}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           if (!d.doctor(r.param("id"))) return demoRefused("医生不存在");
           d.follows[r.param("user")].insert(r.param("id"));
           return demoOk(Value(), "关注成功");
       });
    on("GET", rest + "/attention/cancelAttention/{user}/{id}/{kind}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           // Erasing an id that is not there does nothing, so cancelling succeeds for an unknown
           // user or doctor as well.
           d.follows[r.param("user")].erase(r.param("id"));
           return demoOk(Value(), "取消关注成功");
       });
    on("GET", rest + "/attention/getAttDocList/{user}/{kind}/{page}/{size}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           Value rows = Value::array();
           for (const auto& id : d.followsOf(r.param("user")))
               if (const Value* doctor = d.doctor(id)) {
                   Value row = d.row(*doctor, r);
                   row.setObject(Value::array(), "services");
                   rows.addObject(row);
               }
           std::int64_t page = std::max<std::int64_t>(1, Value(r.param("page")).integerValue());
           std::int64_t size = std::max<std::int64_t>(1, Value(r.param("size")).integerValue());
           return demoOk(Value::dict(
               {{"totals", static_cast<std::int64_t>(rows.count())}, {"pageData", pageOf(rows, page, size, false)}}));
       });

    on("GET", "/peers/photos/{name}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string name = r.param("name");
        // The name is checked before the disk is touched. The file is read with the demo's lock
        // held, so its other routes wait meanwhile.
        auto bytes = isPhotoName(name) ? pf::readFile(pf::joinPath(d.photoFolder, name)) : std::nullopt;
        Answer a = bytes ? Answer::text(*bytes) : Answer::text("not found", 404);
        a.contentType = bytes ? "image/png" : "text/plain";
        // Set for the picture and the "not found" text alike.
        a.cipher = Answer::Cipher::Never;
        return a;
    });
}

// Loading this path makes load look for the photos in doctors/photos of the same data folder.
std::string doctorWorldDataFile() { return pf::joinPath(demoDataDirectory(), "doctors/world.json"); }

}  // namespace peers
