/*
 * Answers the product server's consultation routes from two sources: the orders and appointments
 * kept by the ConsultDemo, and the replies, ratings, reply counts and deletions kept in Impl.
 * load() parses both data files, hands the seeded orders and appointments to the ConsultDemo and
 * fills Impl; install() registers handlers that read Impl when a request arrives. Order rows are
 * rebuilt on each read by allOrders(), which lays deletions and ratings over the ConsultDemo's
 * orders, and findOrder() and the handlers build on that. Impl's own methods take no lock, so
 * whoever calls them must already hold its mutex.
 */
#include "peers/ConsultRecordsDemo.h"

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <vector>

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

// Wall-clock seconds with their fraction, on the same scale as Reply::due, so delays shorter than
// a second work too.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string localTime() { return serverNowText("yyyy-MM-dd HH:mm:ss"); }

// Puts the request's Host in front of a path that starts with a slash, so the link leads back to
// the name the client used. Empty text, full addresses and requests without a Host leave the path
// unchanged.
std::string absolute(const RecordedRequest& r, const std::string& path) {
    if (path.empty() || path[0] != '/') return path;
    std::string host = r.header("Host");
    return host.empty() ? path : "http://" + host + path;
}

}  // namespace

// State shared by the route handlers. Replies, ratings and used counts are keyed by order number
// but deletions by order id, so a lookup must pick the matching field of the row.
struct ConsultRecordsDemo::Impl {
    // One entry of a thread. A due time of 0 lies in the past, so seeded replies and the user's
    // own show at once.
    struct Reply {
        Value record;
        double due = 0;  // a canned reply shows from then on
    };
    // Mutable so that code holding a const Impl can lock it too.
    mutable std::mutex mutex;
    // Not owned. The methods test it for null and then work with no orders.
    ConsultDemo* forms = nullptr;
    // seed is the whole parsed records file, which handlers read for the canned reply text and the
    // questionnaire; doctors is keyed by doctor_id, and details is looked up by the same id.
    Value seed, doctors = Value::dict(), details = Value::dict();
    std::map<std::string, std::vector<Reply>> replies;  // by order number
    std::map<std::string, Value> ratings;               // by order number
    std::map<std::string, long> used;                   // replies sent by order number
    std::set<std::string> deleted;                      // order ids
    double cannedDelay = 3;

    // The doctor fields of a row.
    void addDoctor(Value& row, const std::string& doctorId) const {
        const Value& d = doctors[doctorId];
        // Row and doctor record share these key names, so "name" in an order row is the doctor's
        // name, not the user's.
        for (const char* key : {"name", "title_name", "desc_sub", "hos_name"}) row.setObject(d[key], key);
    }
    // The price of a service option of the doctor, "0" when unknown.
    std::string price(const std::string& doctorId, const std::string& serviceId) const {
        const Value& detail = details[doctorId];
        // These two services are single entries in the details, while the two below are lists of
        // options, hence the separate loops.
        for (const char* key : {"tuwen", "yizhen"})
            if (detail[key]["id"].stringValue() == serviceId) return detail[key]["service_cost"].stringValue();
        for (const char* key : {"phonezx", "videozx"})
            for (const Value& o : detail[key].arrayValue())
                if (o["id"].stringValue() == serviceId) return o["service_cost"].stringValue();
        return "0";
    }
    // Every order of a user, newest first: the forms' orders, then the
    // records seeded here (as the data file lists them), then the order
    // demo's own seeded orders.
    Value allOrders(const std::string& user) const {
        // Rows are sorted into out and later because the ConsultDemo returns every kind of order
        // in one list.
        Value out = Value::array();
        Value made = forms ? forms->orders(user) : Value::array();
        Value later = Value::array();
        // Walks backwards to turn oldest first into newest first. The test happens before the
        // decrement, so with three orders i is 2, 1, 0 and the unsigned index never wraps inside
        // the body.
        for (std::size_t i = made.count(); i-- > 0;) {
            const Value& o = made[i];
            // These are complete rows already, built by load(), and must keep the data file's
            // order, so the forward loop below adds them.
            if (o["seedList"].stringValue() == "records") continue;
            std::string doctor = o["doctor_id"].stringValue();
            // The order's own status and price where the order demo keeps them.
            auto own = [&o](const char* key, Value fallback) { return o[key].isNilOrNull() ? fallback : o[key]; };
            // The ConsultDemo's order is reshaped into the row the clients read, with leftTimes
            // renamed to left_times. An order without its own values counts as unpaid, status "0",
            // with three questions left and the price from the doctor's details. Without an
            // add_date the row shows the time of this read.
            Value row =
                Value::dict({{"id", o["id"]},
                             {"order_no", o["order_no"]},
                             {"type_code", o["type_code"]},
                             {"doctor_id", o["doctor_id"]},
                             {"status", own("status", Value("0"))},
                             {"status_desc", own("status_desc", Value("未缴费"))},
                             {"evalute_status", own("evalute_status", Value(""))},
                             {"service_cost", own("service_cost", Value(price(doctor, o["service_id"].stringValue())))},
                             {"question", o["question"]},
                             {"add_date", o["add_date"].isNil() ? Value(localTime()) : o["add_date"]},
                             {"left_times", own("leftTimes", Value(3))},
                             {"business_id", o["business_id"]}});
            // A second payment given back.
            if (o["refunds"].isArray()) row.setObject(o["refunds"], "refunds");
            // Needs the finished row, since it overwrites the doctor's fields in it.
            addDoctor(row, doctor);
            (o["seeded"].boolValue() ? later : out).addObject(row);
        }
        for (const Value& o : made.arrayValue())
            if (o["seedList"].stringValue() == "records") out.addObject(o);
        out.addObjectsFromArray(later);
        // Deleting is a filter here: the order stays with the ConsultDemo and is merely left out
        // of the result.
        Value kept = Value::array();
        for (const Value& o : out.arrayValue())
            if (!deleted.count(o["id"].stringValue())) {
                // The rating mark goes on a copy, and it overrides whatever evalute_status the
                // order carried.
                Value row = o;
                if (ratings.count(o["order_no"].stringValue())) row.setObject(Value("1"), "evalute_status");
                kept.addObject(row);
            }
        return kept;
    }
    // Searches the lists of all users in turn and returns the first row with this number, or nil.
    // Because it reads allOrders(), a deleted order is not found, and so replying to it or rating
    // it is refused. The user output is written only on a match.
    Value findOrder(const std::string& orderNo, std::string* user = nullptr) const {
        std::vector<std::string> users = forms ? forms->users() : std::vector<std::string>{};
        for (const auto& u : users) {
            Value list = allOrders(u);  // kept: the rows are read from it
            for (const Value& o : list.arrayValue())
                if (o["order_no"].stringValue() == orderNo) {
                    if (user) *user = u;
                    return o;
                }
        }
        return Value();
    }
    // Questions left: the row's allowance minus the replies sent through reply(), never below 0.
    // With left_times 3 and one reply sent the result is 2. Seeded replies don't count, as they
    // never touch used.
    long leftTimes(const Value& order) const {
        auto it = used.find(order["order_no"].stringValue());
        long left = static_cast<long>(order["left_times"].integerValue()) - (it == used.end() ? 0 : it->second);
        return left < 0 ? 0 : left;
    }
    // The thread of an order: the question first when nothing is seeded,
    // then the replies that are due, addresses made absolute.
    Value thread(const RecordedRequest& r, const Value& order, bool quick) const {
        // The quick questions' clients expect other key names for the same content, so the names
        // are chosen once here. They must match the ones reply() stores.
        const char* content = quick ? "reply_content" : "replyContent";
        const char* file = quick ? "attachment_url" : "attachmentUrl";
        const char* from = quick ? "reply_from" : "replyFrom";
        const char* date = quick ? "reply_date" : "replyDateStr";
        Value list = Value::array();
        std::string no = order["order_no"].stringValue();
        auto it = replies.find(no);
        // The question is made up for this answer and not stored; reply() stores it when the first
        // real entry arrives.
        if (it == replies.end() || it->second.empty())
            list.addObject(Value::dict(
                {{content, order["question"]}, {from, "U"}, {date, order["add_date"]}, {"name", "王小明"}}));
        double now = nowSeconds();
        if (it != replies.end())
            for (const Reply& reply : it->second) {
                // A reply not yet due is skipped but stays stored, so a later read shows it. With
                // a delay of 3, one sent at second 100 is hidden at 102 and shown from 103.
                if (reply.due > now) continue;
                Value record = reply.record;
                // Addresses are completed per request, on the copy, because the Host can differ
                // between clients. An entry without a file gets no file field.
                if (record[file].isString()) record.setObject(Value(absolute(r, record[file].str())), file);
                list.addObject(record);
            }
        if (list.count() > 0) {
            // The facts about the whole order travel on the first entry alone. They are set on a
            // copy that is then put back in its place, so the stored reply doesn't carry values
            // that change later, such as the questions left.
            Value first = list[0];
            const Value& doctor = doctors[order["doctor_id"].stringValue()];
            first.setObject(order["doctor_id"], "replyToUser");
            first.setObject(Value(pf::format("%ld", leftTimes(order))), quick ? "left_times" : "leftTimes");
            first.setObject(order["status"], "status");
            first.setObject(Value(absolute(r, "/peers/photos/" + doctor["photo"].stringValue())), "doctorHeadUrl");
            list.mutableArray()[0] = first;
        }
        return list;
    }
    // Stores a user's reply and the canned answer of the doctor.
    Answer reply(const Value& body, bool quick) {
        // The checks come before anything is stored, so a refused reply uses up no question and
        // leaves the thread as it was.
        std::string no = body["orderNo"].stringValue();
        Value order = findOrder(no);
        if (order.isNil()) return demoRefused("订单不存在");
        // Either text or an attachment is enough; only a reply with neither is refused.
        if (body["replyContent"].stringValue().empty() && body["attachmentUrl"].stringValue().empty())
            return demoRefused("回复内容不能为空");
        if (leftTimes(order) == 0) return demoRefused("提问次数已用完，请继续缴费");
        // The client's own date text is kept as sent; the server's time fills in when there is
        // none.
        std::string when = body["replyDate"].isString() ? body["replyDate"].str() : localTime();
        Value record = quick ? Value::dict({{"reply_content", body["replyContent"]},
                                            {"attachment_url", body["attachmentUrl"]},
                                            {"reply_from", "U"},
                                            {"reply_date", Value(when)},
                                            {"name", "王小明"}})
                             : Value::dict({{"replyContent", body["replyContent"]},
                                            {"attachmentUrl", body["attachmentUrl"]},
                                            {"replyFrom", "U"},
                                            {"replyDateStr", Value(when)},
                                            {"name", "王小明"}});
        // Creates an empty thread for an order without one, which thread() treats the same as no
        // thread at all.
        auto& thread = replies[no];
        if (thread.empty()) {
            // Keep the question first once replies exist.
            Value question = quick ? Value::dict({{"reply_content", order["question"]},
                                                  {"reply_from", "U"},
                                                  {"reply_date", order["add_date"]},
                                                  {"name", "王小明"}})
                                   : Value::dict({{"replyContent", order["question"]},
                                                  {"replyFrom", "U"},
                                                  {"replyDateStr", order["add_date"]},
                                                  {"name", "王小明"}});
            // Once the thread has entries, thread() no longer makes up the question, so without
            // this line it would vanish after the first reply.
            thread.push_back({question, 0});
        }
        thread.push_back({record, 0});
        // Counted after the entry is stored; leftTimes() subtracts it from the next read on.
        ++used[no];
        const Value& doctor = doctors[order["doctor_id"].stringValue()];
        Value canned = quick ? Value::dict({{"reply_content", seed["cannedReply"]},
                                            {"reply_from", "D"},
                                            {"reply_date", Value(localTime())},
                                            {"name", doctor["name"]}})
                             : Value::dict({{"replyContent", seed["cannedReply"]},
                                            {"replyFrom", "D"},
                                            {"replyDateStr", Value(localTime())},
                                            {"name", doctor["name"]}});
        // The due time is fixed now, so a later change of the delay affects later replies only.
        // The record's date is the moment of sending, not the moment it shows.
        thread.push_back({canned, nowSeconds() + cannedDelay});
        return demoOk(Value(), "回复成功");
    }
};

// Stores just the address of the ConsultDemo. Doctors, replies and ratings stay empty until load()
// has run.
ConsultRecordsDemo::ConsultRecordsDemo(ConsultDemo& orders) : impl_(std::make_shared<Tracked<Impl>>()) {
    Impl& d = impl_->edit();
    d.forms = &orders;
}
// Gives up this object's reference to Impl; the routes hold weak ones, so they don't keep it
// alive.
ConsultRecordsDemo::~ConsultRecordsDemo() = default;

// load() assigns the delay again from the data file, so a value set here must come after it to
// last.
void ConsultRecordsDemo::setCannedReplyDelay(double seconds) {
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    d.cannedDelay = seconds;
}

// Both files are parsed and checked before Impl is touched, so a failed load returns false and
// leaves the earlier state in place. An unreadable file ends in the same error as one of the wrong
// shape, and the message names the records file first if both fail.
bool ConsultRecordsDemo::load(const std::string& jsonFile, const std::string& doctorsFile, std::string* error) {
    auto text = pf::readFile(jsonFile);
    auto world = pf::readFile(doctorsFile);
    Value doc = text ? pf::parseJSON(*text) : Value();
    Value doctorWorld = world ? pf::parseJSON(*world) : Value();
    // Dates move before the rows are built, so the seeded orders, replies and appointments all
    // carry the moved ones. Each file moves by its own writtenOn day.
    followToday(doc);
    followToday(doctorWorld);
    if (!doc["orders"].isDict() || !doctorWorld["doctors"].isArray()) {
        if (error) *error = (!doc["orders"].isDict() ? jsonFile : doctorsFile) + ": cannot be read";
        return false;
    }
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    d.seed = doc;
    d.doctors = Value::dict();
    // Must be filled before the orders below, because addDoctor() looks the doctors up here.
    for (const Value& doctor : doctorWorld["doctors"].arrayValue())
        d.doctors.setObject(doctor, doctor["doctor_id"].stringValue());
    d.details = doctorWorld["details"];
    for (const auto& [user, list] : doc["orders"].dictValue()) {
        Value rows = Value::array();
        for (const Value& o : list.arrayValue()) {
            Value row = o;
            d.addDoctor(row, o["doctor_id"].stringValue());
            // The mark by which allOrders() tells these ready-made rows from the ConsultDemo's
            // other orders.
            row.setObject(Value("records"), "seedList");
            rows.addObject(row);
        }
        if (d.forms) d.forms->addSeededOrders(user, rows);
    }
    if (d.forms)
        for (const auto& [user, list] : doc["appointments"].dictValue()) d.forms->addSeededAppointments(user, list);
    d.replies.clear();
    // Both kinds of thread share one map by order number. Their records keep the key names of
    // their own kind, so each must be read through its own route.
    for (const char* key : {"replies", "quickReplies"})
        for (const auto& [no, list] : doc[key].dictValue())
            for (const Value& record : list.arrayValue()) d.replies[no].push_back({record, 0});
    d.ratings.clear();
    for (const auto& [no, rating] : doc["ratings"].dictValue()) d.ratings[no] = rating;
    d.used.clear();
    d.deleted.clear();
    // A missing delay, or one that isn't a number, falls back to 3 seconds.
    d.cannedDelay = doc["cannedReplyDelay"].isNumber() ? doc["cannedReplyDelay"].doubleValue() : 3;
    return true;
}

void ConsultRecordsDemo::install(ProductServer& server) {
    // The routes hold Impl weakly, so registering them on the server doesn't extend its life.
    std::weak_ptr<Tracked<Impl>> weak = impl_;
    // Shortens the registrations below. Handlers marked Reads take a const Impl and those marked
    // Changes a mutable one; keep the two in step when adding a route.
    auto on = [&server, weak](const std::string& method, const std::string& path, RouteEffect effect, auto handler) {
        routeDemo(server, weak, method, path, effect, std::move(handler));
    };
    const std::string rest = "/vudadedUza/rest";

    on("GET", rest + "/order/orderList/{user}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        std::string codes = queryItem(r.decryptedQuery, "typeCode");
        std::set<std::string> wanted;
        for (const auto& c : pf::componentsSeparatedByString(codes, ",")) wanted.insert(c);
        // A request for type "1" therefore lists the orders of types "1" and "5".
        if (wanted.count("1")) wanted.insert("5");  // the free clinic is picture and text
        // atol gives 0 for missing or non-numeric text, and the lower bound turns that into page
        // 1, which keeps page - 1 from going negative.
        long page = std::max(1L, std::atol(queryItem(r.decryptedQuery, "pageNo").c_str()));
        std::string sizeText = queryItem(r.decryptedQuery, "pageSize");
        // A missing size means 10, while a size of 0 or less becomes 1.
        long size = sizeText.empty() ? 10 : std::max(1L, std::atol(sizeText.c_str()));
        Value rows = Value::array();
        Value all = d.allOrders(r.param("user"));
        for (const Value& o : all.arrayValue())
            if (wanted.empty() || wanted.count(o["type_code"].stringValue())) rows.addObject(o);
        Value pageRows = Value::array();
        // Page 2 of size 10 covers indexes 10 to 19. A page past the end gives an empty list, not
        // an error.
        for (std::size_t i = std::size_t(page - 1) * size; i < rows.count() && i < std::size_t(page) * size; ++i)
            pageRows.addObject(rows[i]);
        // totals counts the rows after the type filter but before paging. pageSize is the rows per
        // page here, unlike in the appointments route below.
        return demoOk(Value::dict(
            {{"pageData", pageRows}, {"pageSize", Value(size)}, {"totals", Value(static_cast<long>(rows.count()))}}));
    });
    on("GET", rest + "/app/myApp/{user}/{size}/{page}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           // The requests the appointment form made, then the seeded ones,
           // which the form's demo keeps too (so they can be read and cancelled).
           Value all = d.forms ? d.forms->appointments(r.param("user")) : d.seed["appointments"][r.param("user")];
           if (!all.isArray()) all = Value::array();
           long size = std::max(1L, std::atol(r.param("size").c_str()));
           long page = std::max(1L, std::atol(r.param("page").c_str()));
           Value rows = Value::array();
           for (std::size_t i = std::size_t(page - 1) * size; i < all.count() && i < std::size_t(page) * size; ++i)
               rows.addObject(all[i]);
           // pageSize: the number of pages, as the orders tab reads it.
           long pages = (static_cast<long>(all.count()) + size - 1) / size;
           // The page count rounds up: 21 requests at 10 a page give (21 + 9) / 10 = 3, and none
           // give 0.
           return demoOk(Value::dict(
               {{"pageData", rows}, {"pageSize", Value(pages)}, {"totals", Value(static_cast<long>(all.count()))}}));
       });
    // Shared by both delete routes. It looks the id up in allOrders(), which leaves deleted rows
    // out, so deleting the same order twice is refused the second time.
    auto remove = [](Impl& d, const std::string& id) {
        std::vector<std::string> users = d.forms ? d.forms->users() : std::vector<std::string>{};
        for (const auto& u : users) {
            Value all = d.allOrders(u);
            for (const Value& o : all.arrayValue())
                if (o["id"].stringValue() == id) {
                    d.deleted.insert(id);
                    return demoOk(Value(), "删除订单成功");
                }
        }
        return demoRefused("订单不存在");
    };
    on("GET", rest + "/order/deleteAdvOrder/{id}/{uid}", RouteEffect::Changes,
       [remove](Impl& d, const RecordedRequest& r) { return remove(d, r.param("id")); });
    on("POST", rest + "/quickOrder/deleteOrder/{id}", RouteEffect::Changes,
       [remove](Impl& d, const RecordedRequest& r) { return remove(d, r.param("id")); });
    // Unlike the reply routes, an unknown order isn't refused here: it has no business id and gets
    // an empty list.
    on("GET", rest + "/order/attachment/{no}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value order = d.findOrder(r.param("no"));
        Value out = Value::array();
        std::string business = order["business_id"].stringValue();
        Value files = !business.empty() && d.forms ? d.forms->attachments(business) : Value::array();
        for (const Value& a : files.arrayValue())
            out.addObject(Value::dict({{"id", a["id"]}, {"attachmentURL", a["fileUrl"]}}));
        return demoOk(out);
    });
    on("GET", rest + "/orderReply/reply/{no}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value order = d.findOrder(r.param("no"));
        if (order.isNil()) return demoRefused("订单不存在");
        Value thread = d.thread(r, order, false);
        // With lean rows on, the entries are cut to these fields. A field added in thread() must
        // be listed here too, or it disappears in that mode.
        if (leanRows())
            thread = onlyFields(thread, {"replyContent", "attachmentUrl", "replyFrom", "replyDateStr", "name",
                                         "replyToUser", "leftTimes", "status", "doctorHeadUrl"});
        return demoOk(Value::dict({{"replyList", thread},
                                   {"isEvaluate", order["evalute_status"]},
                                   {"doctorName", order["name"]},
                                   {"hosName", order["hos_name"]},
                                   {"titleName", order["title_name"]},
                                   {"orderId", order["id"]},
                                   {"departmentSubName", order["desc_sub"]}}));
    });
    // Takes the decrypted body when there is one and the raw body otherwise.
    on("POST", rest + "/orderReply/sendreply", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        return d.reply(pf::parseJSON(r.decryptedBody.value_or(r.body)), false);
    });
    on("GET", rest + "/quickOrder/replyList", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        Value order = d.findOrder(queryItem(r.decryptedQuery, "orderNo"));
        if (order.isNil()) return demoRefused("订单不存在");
        // A question no doctor has taken yet names no doctor: its doctor's
        // fields are there, null.
        auto orNull = [](const Value& v) { return v.isNil() ? Value::null() : v; };
        return demoOk(Value::dict({{"replyList", d.thread(r, order, true)},
                                   {"isEvaluate", orNull(order["evalute_status"])},
                                   {"doctor_name", orNull(order["name"])},
                                   {"hos_name", orNull(order["hos_name"])},
                                   {"title_name", orNull(order["title_name"])},
                                   {"order_id", order["id"]},
                                   {"desc_sub", orNull(order["desc_sub"])}}));
    });
    on("POST", rest + "/quickOrder/saveReply", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        return d.reply(pf::parseJSON(r.decryptedBody.value_or(r.body)), true);
    });
    on("GET", "/peers/consult/{name}", RouteEffect::Reads, [](const Impl&, const RecordedRequest& r) {
        // Only the two files of the demo's threads.
        std::string name = r.param("name");
        // The name comes from the request, so it is compared with the two known files before any
        // path is built from it; other names get a 404.
        bool known = name == "reply_photo.png" || name == "reply_voice.mp3";
        auto bytes = known ? pf::readFile(pf::joinPath(demoDataDirectory(), "consult/" + name)) : std::nullopt;
        Answer a = bytes ? Answer::text(*bytes) : Answer::text("not found", 404);
        a.contentType = !bytes ? "text/plain" : name.ends_with(".mp3") ? "audio/mpeg" : "image/png";
        a.cipher = Answer::Cipher::Never;
        return a;
    });
    on("GET", rest + "/orderEvaluate/getOrderEvaluation", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           std::string no = queryItem(r.decryptedQuery, "orderNo");
           if (d.findOrder(no).isNil()) return demoRefused("订单不存在");
           // A copy, so the marks for one order's rating don't end up in the seeded questionnaire.
           Value data = d.seed["questionnaire"];
           auto it = d.ratings.find(no);
           data.setObject(Value(it == d.ratings.end() ? "0" : "1"), "is_evaluate");
           if (it != d.ratings.end()) {
               const Value& rating = it->second;
               // Only the first item is shown once rated: its option whose score equals the stored
               // one is marked "true", the others "false", and this single item replaces the list.
               Value item = data["items"][0];
               Value options = Value::array();
               for (const Value& o : item["lstItemOption"].arrayValue()) {
                   Value option = o;
                   option.setObject(Value(o["score"].stringValue() == rating["score"].stringValue() ? "true" : "false"),
                                    "defaultValue");
                   options.addObject(option);
               }
               item.setObject(options, "lstItemOption");
               data.setObject(Value::array({item}), "items");
               // Turns the stored label ids back into full label records. They come out in the
               // questionnaire's order, positive, neutral, negative, not in the order the user
               // chose them.
               Value chosen = Value::array();
               for (const char* list : {"positive_labels", "neutral_labels", "negative_labels"})
                   for (const Value& label : data[list].arrayValue())
                       for (const Value& id : rating["labels"].arrayValue())
                           if (label["id"].integerValue() == id.integerValue()) chosen.addObject(label);
               data.setObject(chosen, "evaluate_labels");
               data.setObject(rating["comment"], "evaluate_result");
           }
           return demoOk(data);
       });
    on("POST", rest + "/orderEvaluate/saveEvaluation/{user}/{no}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           std::string no = r.param("no");
           if (d.findOrder(no).isNil()) return demoRefused("订单不存在");
           // The first rating stands. Ratings seeded by load() count as well, since they share the
           // map.
           if (d.ratings.count(no)) return demoRefused("该订单已评价");
           Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
           if (body["content"].stringValue().empty()) return demoRefused("评价内容不能为空");
           Value ids = Value::array();
           // Empty pieces are dropped, so "3,,7" is stored as the ids 3 and 7.
           for (const auto& id : pf::componentsSeparatedByString(body["labelIds"].stringValue(), ","))
               if (!id.empty()) ids.addObject(Value(static_cast<long>(std::atol(id.c_str()))));
           // Stored under the same keys the questionnaire route reads. From now on allOrders()
           // also marks the order as rated.
           d.ratings[no] =
               Value::dict({{"score", body["result"][0]["score"]}, {"labels", ids}, {"comment", body["content"]}});
           return demoOk(Value(), "评价成功");
       });
}

std::string consultRecordsDataFile() { return pf::joinPath(demoDataDirectory(), "consult/records.json"); }

}  // namespace peers
