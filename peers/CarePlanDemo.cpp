/*
 * Answers a care-plan client from a JSON seed: tasks, visits, reminder rules, reply threads,
 * record pages and HTML forms. load() checks the seed and fills Impl, and install() registers
 * handlers that routeDemo() calls with that same Impl. Handlers that read take it const; those for
 * saved rules, sent replies and posted forms change it, and the matching reads then show the
 * change. The ConsultDemo given to install() is kept by address and supplies the files attached to
 * replies.
 */
#include "peers/CarePlanDemo.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "peers/ConsultDemo.h"
#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"

namespace peers {

using pf::Value;

namespace {

const std::string kBase = "/csm/zorvApi";
// Marks an address in the seed as a file of this server; Impl::address() turns it into a full URL.
const std::string kSeedPrefix = "peers:";

std::string nowText() { return serverNowText("yyyy-MM-dd HH:mm"); }

Answer htmlAnswer(std::string html, int status = 200) {
    Answer a = Answer::text(std::move(html), status);
    a.contentType = "text/html; charset=utf-8";
    a.cipher = Answer::Cipher::Never;
    return a;
}

}  // namespace

// All state of the demo. load(), thread() and install() lock the mutex themselves; the route
// handlers take no lock of their own and work on the Impl passed to them.
struct CarePlanDemo::Impl {
    mutable std::mutex mutex;
    std::string folder;
    // tasks and visits are keyed by user, forms by form name, items by visit id and rules by form
    // id.
    Value tasks, forms, visits, items, rules;
    // Both are keyed by user; a record names its group in group_id.
    Value recordGroups, records;
    // Used only for rules saved without an id, which become "RN1", "RN2" and so on.
    long nextRule = 1;
    struct Thread {
        std::string doctorId, userId, doctorPhoto;
        Value replies;
    };
    std::vector<Thread> threads;
    // Null until install() has run, which sendReply checks. The object is not owned and has to
    // outlive the routes.
    const ConsultDemo* uploads = nullptr;

    // The thread of a doctor and a user; an empty one until a reply.
    Thread threadOf(const std::string& doctorId, const std::string& userId) const {
        // Returns a copy and adds nothing, so that reading a thread nobody has written to leaves
        // the state unchanged.
        for (const auto& t : threads)
            if (t.doctorId == doctorId && t.userId == userId) return t;
        return {doctorId, userId, "", Value::array()};
    }
    // Finds the thread or adds an empty one. The reference is valid only until the next thread is
    // added, because the vector may then move its elements.
    Thread& thread(const std::string& doctorId, const std::string& userId) {
        for (auto& t : threads)
            if (t.doctorId == doctorId && t.userId == userId) return t;
        threads.push_back({doctorId, userId, "", Value::array()});
        return threads.back();
    }
    // A seed file's address on this server.
    static std::string address(const std::string& url, const std::string& host) {
        if (url.rfind(kSeedPrefix, 0) != 0) return url;
        return host.empty() ? "" : "http://" + host + "/peers/" + url.substr(kSeedPrefix.size());
    }

    // What the patient sent on a plan's form, by form and plan: shown in
    // the form when it is opened again.
    Value answers = Value::dict();
    // Form "intake" opened for plan 12 gives "intake/12", so the same form holds separate answers
    // for each plan.
    static std::string answersKey(const std::string& form, const RecordedRequest& r) {
        return form + "/" + queryItem(r.query, "dto.params.planId");
    }

    // A form page; it sends its answers to its own address.
    std::string formPage(const std::string& name, const RecordedRequest& r, const std::string& notice = {}) const {
        // An unknown form gives an empty page, which the routes turn into a 404.
        Value form = forms[name];
        if (!form.isDict()) return {};
        const Value& sent = answers[answersKey(name, r)];
        // The title, the query's values and the answers are put into markup, so each goes through
        // escapeMarkupText first.
        std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" +
                           pf::escapeMarkupText(form["title"].stringValue()) + "</title></head><body><h3>" +
                           pf::escapeMarkupText(form["title"].stringValue()) + "</h3><p>计划编号：" +
                           pf::escapeMarkupText(queryItem(r.query, "dto.params.planId")) + "　随访医生：" +
                           pf::escapeMarkupText(queryItem(r.query, "dto.params.writer")) + "</p>";
        if (!notice.empty()) page += "<p><strong>" + pf::escapeMarkupText(notice) + "</strong></p>";
        // Having no action, the form is posted to the page's full address with its query. The form
        // name and plan id come back that way, and sendForm() computes the same key as this page.
        page += "<form method=\"post\">";
        for (std::size_t i = 0; i < form["questions"].count(); ++i) {
            // Fields are named by position, q1 for the first question, and sendForm() must name
            // them alike. Reordering the questions in the seed would put kept answers under the
            // wrong ones.
            std::string field = "q" + std::to_string(i + 1);
            page += "<p><label>" + pf::escapeMarkupText(form["questions"][i].stringValue()) +
                    "</label><br><input name=\"" + field + "\" value=\"" +
                    pf::escapeMarkupText(sent[field].stringValue()) + "\"></p>";
        }
        return page + "<p><button type=\"submit\">提交</button></p></form></body></html>";
    }

    // A form sent (application/x-www-form-urlencoded): its answers are kept.
    std::string sendForm(const std::string& name, const RecordedRequest& r) {
        if (!forms[name].isDict()) return {};
        // Form encoding writes a space as "+", while a plus the user typed arrives as "%2B" and is
        // not touched by this replacement.
        std::string body = pf::replaceAll(r.body, "+", " ");
        Value kept = Value::dict();
        // Walks the form's own questions rather than the body, so fields the form does not have
        // are dropped.
        for (std::size_t i = 0; i < forms[name]["questions"].count(); ++i) {
            std::string field = "q" + std::to_string(i + 1);
            kept.setObject(Value(queryItem(body, field)), field);
        }
        // The whole set is replaced, so nothing of an earlier submission for the same form and
        // plan remains.
        answers.setObject(kept, answersKey(name, r));
        return formPage(name, r, "提交成功");
    }
};

CarePlanDemo::CarePlanDemo() : impl_(std::make_shared<Tracked<Impl>>()) {}
CarePlanDemo::~CarePlanDemo() = default;

// Reads and checks the whole document before any field is assigned, so a bad file returns false
// and leaves the data loaded earlier in place.
bool CarePlanDemo::load(const std::string& jsonFile, std::string* error) {
    Impl& d = impl_->edit();
    auto text = pf::readFile(jsonFile);
    std::string why;
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    followToday(doc);
    if (!doc["tasks"].isDict() || !doc["forms"].isDict() || !doc["threads"].isArray()) {
        // Names one of three causes: the file cannot be read, the parser's own message, or a
        // required section is missing or of the wrong type. The caller may pass null for error.
        if (error)
            *error = jsonFile + ": " + (!text ? "cannot be read" : why.empty() ? "no tasks, forms or threads" : why);
        return false;
    }
    // Held until the end, so that thread() cannot see a mix of old and new data.
    std::lock_guard lock(d.mutex);
    auto slash = jsonFile.rfind('/');
    // "data/careplan/demo.json" gives "data/careplan"; a bare file name gives the current
    // directory. The picture and sound files are later read from here.
    d.folder = slash == std::string::npos ? "." : jsonFile.substr(0, slash);
    d.tasks = doc["tasks"];
    d.forms = doc["forms"];
    // visits and items are taken unchecked; their handlers test the type on each request, so a
    // seed without them still loads.
    d.visits = doc["visits"];
    d.items = doc["items"];
    // Has to be a dictionary even when the seed has none, because saveRule writes into it.
    d.rules = doc["rules"].isDict() ? doc["rules"] : Value::dict();
    d.recordGroups = doc["recordBook"]["groups"];
    d.records = doc["recordBook"]["records"];
    // A second load replaces the threads but leaves the patients' sent answers and the rule
    // counter as they are.
    d.threads.clear();
    for (std::size_t i = 0; i < doc["threads"].count(); ++i) {
        const Value& t = doc["threads"][i];
        d.threads.push_back({t["doctorId"].stringValue(), t["userId"].stringValue(), t["doctorPhoto"].stringValue(),
                             t["replies"].isArray() ? t["replies"] : Value::array()});
    }
    return true;
}

// Gives the replies as stored, with seed addresses still in their "peers:" form, unlike the
// replyList route. An unknown pair gives an empty array.
Value CarePlanDemo::thread(const std::string& doctorId, const std::string& userId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    for (const auto& t : d.threads)
        if (t.doctorId == doctorId && t.userId == userId) return t.replies;
    return Value::array();
}

void CarePlanDemo::install(ProductServer& server, const ConsultDemo& uploads) {
    {
        Impl& d = impl_->edit();
        std::lock_guard lock(d.mutex);
        d.uploads = &uploads;
    }
    // The routes get a weak pointer, so having them registered does not keep the demo's state
    // alive.
    std::weak_ptr<Tracked<Impl>> weak = impl_;
    // Shortens the registrations below. It holds the server by reference and is used only while
    // install() runs.
    auto on = [&server, weak](const std::string& method, const std::string& path, RouteEffect effect, auto handler) {
        routeDemo(server, weak, method, path, effect, std::move(handler));
    };

    on("GET", kBase + "/plan/userPlans/{user}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value tasks = d.tasks[r.param("user")];
        // A user the seed does not know gets an empty list rather than a refusal.
        return demoOk(tasks.isArray() ? tasks : Value::array());
    });

    on("GET", kBase + "/healing/userGetHealing/{user}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           Value visits = d.visits[r.param("user")];
           return demoOk(visits.isArray() ? visits : Value::array());
       });
    // The visit is found by its id alone; the dossier in the path is not consulted.
    on("GET", kBase + "/healing/getHealingInfo/{dossier}/{id}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           Value items = d.items[r.param("id")];
           return items.isDict() ? demoOk(items) : demoRefused("没有该就诊记录");
       });

    on("GET", kBase + "/rule/getRule/{form}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value rule = d.rules[r.param("form")];
        return demoOk(rule.isDict() ? rule : Value::dict());
    });
    // A save is kept under its form: the next getRule answers it.
    on("POST", kBase + "/rule/saveRule/{kind}", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        // The decrypted text is used when there is one, otherwise the body as it was sent.
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        std::string form = body["formId"].stringValue();
        if (form.empty()) return demoRefused("缺少表单编号");
        std::string id = body["id"].stringValue();
        // An id sent by the client is kept, so saving an edited rule does not give it a new one.
        if (id.empty()) id = "RN" + std::to_string(d.nextRule++);
        // The request says ruleDate but the stored rule says rule_date, the name getRule then
        // answers with. Each form has one rule, so this replaces the earlier one.
        d.rules.setObject(Value::dict({{"id", id},
                                       {"rule_date", body["ruleDate"]},
                                       {"period", body["period"]},
                                       {"executions", body["executions"]}}),
                          form);
        return demoOk(Value(), "保存成功");
    });

    on("GET", kBase + "/reply/replyList/{doctor}/{user}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           const Impl::Thread t = d.threadOf(r.param("doctor"), r.param("user"));
           std::string host = r.header("Host");
           Value replies = Value::array();
           for (std::size_t i = 0; i < t.replies.count(); ++i) {
               Value reply = t.replies[i];
               // The address is built at reading time because it depends on the Host header the
               // client used.
               reply.setObject(Value(Impl::address(reply["upload_attachment_url"].stringValue(), host)),
                               "upload_attachment_url");
               replies.addObject(reply);
           }
           // The test reads as "no photo or no host": either one missing gives an empty text
           // instead of a broken address.
           std::string photo =
               t.doctorPhoto.empty() || host.empty() ? "" : "http://" + host + "/peers/photos/" + t.doctorPhoto;
           return demoOk(Value::dict({{"replyList", replies}, {"doctorUrl", photo}}));
       });

    on("POST", kBase + "/reply/sendReply", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        std::string doctor = body["doctorId"].stringValue(), user = body["userId"].stringValue();
        if (doctor.empty() || user.empty()) return demoRefused("缺少医生或患者");
        Value files = Value::array();
        // The uuid names a batch of files uploaded beforehand through the ConsultDemo.
        if (body["uuid"].isString() && !body["uuid"].str().empty() && d.uploads)
            files = d.uploads->attachments(body["uuid"].str());
        std::string text = body["replyContent"].stringValue();
        // Text or a file is enough. The thread is looked up only after this test, so a refused
        // reply does not leave an empty thread behind.
        if (text.empty() && files.count() == 0) return demoRefused("回复内容为空");
        Impl::Thread& t = d.thread(doctor, user);
        // Taken once, so all replies made from one request carry the same minute.
        std::string date = nowText(), type = body["replyType"].stringValue();
        auto add = [&](const std::string& content, const std::string& url) {
            // The length test comes first because size() - 4 would wrap around for shorter
            // addresses. "x/advice.mp3" is marked "A", any other file "I", and a reply without a
            // file gets an empty content_type.
            bool voice = url.size() >= 4 && url.substr(url.size() - 4) == ".mp3";
            t.replies.addObject(Value::dict({{"reply_type", type},
                                             {"reply_content", content},
                                             {"reply_date", date},
                                             {"upload_attachment_url", url},
                                             {"content_type", url.empty() ? ""
                                                              : voice     ? "A"
                                                                          : "I"}}));
        };
        // The text goes with the first file; each further file is a reply of its own.
        add(text, files.count() > 0 ? files[0]["fileUrl"].stringValue() : "");
        // Text with three files thus makes three replies: the text with the first file, then two
        // with empty text.
        for (std::size_t i = 1; i < files.count(); ++i) add("", files[i]["fileUrl"].stringValue());
        return demoOk(Value(), "发送成功");
    });

    // The record book, on the REST base: the user's groups, and a page of
    // the user's records of one group ("-1" for all), newest first.
    const std::string rest = "/vudadedUza/rest";
    on("GET", rest + "/phrGroup/listGroup/{user}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value groups = d.recordGroups[r.param("user")];
        return demoOk(groups.isArray() ? groups : Value::array());
    });
    // The sort part of the path is not read; records come in the order in which the seed lists
    // them.
    on("GET", rest + "/phr/listPhr/{user}/{group}/{sort}/{page}/{size}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           const Value& all = d.records[r.param("user")];
           const std::string group = r.param("group");
           Value chosen = Value::array();
           for (std::size_t i = 0; i < all.count(); ++i)
               if (group == "-1" || all[i]["group_id"].stringValue() == group) chosen.addObject(all[i]);
           // atol gives 0 for text that is not a number. Raising page and size to at least 1 keeps
           // the first index below from going negative.
           const long page = std::max(1L, std::atol(r.param("page").c_str()));
           const long size = std::max(1L, std::atol(r.param("size").c_str()));
           Value pageData = Value::array();
           // With 25 records and size 10, page 2 covers indexes 10 to 19, page 3 covers 20 to 24,
           // and page 4 is empty.
           for (long i = (page - 1) * size; i < page * size && i < static_cast<long>(chosen.count()); ++i)
               pageData.addObject(chosen[static_cast<std::size_t>(i)]);
           // totalCount is the size of the whole chosen group, 25 in that example, so a client can
           // tell how many pages there are.
           return demoOk(Value::dict({{"pageData", pageData}, {"totalCount", chosen.count()}}));
       });

    // The form pages under the web root; a form is sent to its own address.
    auto formPages = [&](const std::string& path, std::string formParameter) {
        // Both routes share this: an empty page means that the form is unknown.
        auto answer = [](const std::string& page) {
            return page.empty() ? htmlAnswer("<html><body>表单不存在</body></html>", 404) : htmlAnswer(page);
        };
        on("GET", path, RouteEffect::Reads, [answer, formParameter](const Impl& d, const RecordedRequest& r) {
            return answer(d.formPage(queryItem(r.query, formParameter), r));
        });
        on("POST", path, RouteEffect::ChangesFromOutside, [answer, formParameter](Impl& d, const RecordedRequest& r) {
            return answer(d.sendForm(queryItem(r.query, formParameter), r));
        });
    };
    // The form is chosen by a query parameter, not by the path, and the two addresses name that
    // parameter differently.
    formPages("/csm/form/{page}", "form");
    formPages("/csm/msg/msgCtrl.htm", "BLHMI");

    // The thread's seed files.
    on("GET", "/peers/careplan/{name}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string name = r.param("name");
        // Only these two names are looked up in the seed's folder. Any other name answers 404, as
        // does a file that cannot be read.
        bool known = name == "pressure.png" || name == "advice.mp3";
        auto bytes = known ? pf::readFile(pf::joinPath(d.folder, name)) : std::nullopt;
        Answer a = bytes ? Answer::text(*bytes) : Answer::text("not found", 404);
        // A failed read is tested first, so the 404 text is not labelled as sound or picture.
        a.contentType = !bytes ? "text/plain" : name == "advice.mp3" ? "audio/mpeg" : "image/png";
        a.cipher = Answer::Cipher::Never;
        return a;
    });
}

// load() derives its folder from the path it is given, so pressure.png and advice.mp3 are expected
// next to this file.
std::string carePlanDemoDataFile() { return pf::joinPath(demoDataDirectory(), "careplan/demo.json"); }

}  // namespace peers
