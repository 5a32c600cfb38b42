/*
 * Serves a demo user's family members and messages from memory, over routes that install registers
 * on a ProductServer. load fills the state with seeded members and messages. Reads take a user's
 * seeded list until a change gives that user a kept list, which then answers instead. Handlers
 * reach the state through a weak reference handed to routeDemo, while load and the two getters
 * lock its mutex themselves.
 */
#include "peers/UserCentreDemo.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"

namespace peers {

using pf::Value;

namespace {

// Whole years from a "yyyy-MM-dd" birthday to today; null when it does not
// read.
Value ageOf(const std::string& birthDate) {
    // Text that is not a date in this pattern ends as a null age, so a member can be saved without
    // a readable birthday.
    auto born = pf::NSDateFormatter("yyyy-MM-dd").dateFromString(birthDate);
    if (!born) return Value::null();
    auto years = pf::NSCalendar().components(pf::NSCalendarUnitYear, *born, pf::dateNow()).year;
    // A birthday still to come would give negative years; those become 0.
    return Value(static_cast<std::int64_t>(std::max<std::int64_t>(0, years)));
}

}  // namespace

struct UserCentreDemo::Impl {
    // Mutable, because the const getters lock it too.
    mutable std::mutex mutex;
    // User id to list of members, as loaded. Handlers look up here but record their changes in
    // members, so a user missing there still has the seeded list.
    Value seedMembers = Value::dict();
    // Every user's messages: the data file's, each marked for every user.
    Value messages = Value::array();
    std::map<std::string, Value> members;  // by user id, once changed
    std::int64_t lastMemberId = 0;         // the last id given out

    // A new member's id: after the largest id of the demo data, of every
    // list and of every id given out before, so that it names no other
    // member, not even a deleted one.
    std::string newMemberId() {
        // With seeded ids 3 and 7, a kept list holding 9 and lastMemberId 0, the answer is 10. If
        // 10 is then deleted, lastMemberId still holds 10 and the next id is 11.
        std::int64_t largest = lastMemberId;
        auto scan = [&](const Value& list) {
            for (const auto& m : list.arrayValue()) largest = std::max(largest, m["id"].integerValue());
        };
        // Seeded lists count even for users who have a kept list, so a seeded id deleted from the
        // kept list is still not given out again.
        for (const auto& [user, list] : seedMembers.dictValue()) scan(list);
        for (const auto& [user, list] : members) scan(list);
        lastMemberId = largest + 1;
        return std::to_string(lastMemberId);
    }

    // A user's members: kept once changed, else as seeded.
    Value membersOf(const std::string& user) const {
        auto it = members.find(user);
        if (it != members.end()) return it->second;
        // A user the data file does not list has no array here and gets an empty one.
        const Value& seed = seedMembers[user];
        return seed.isArray() ? seed : Value::array();
    }
    Value& membersToChange(const std::string& user) {
        auto it = members.find(user);
        // The first change starts the kept list from the seeded one. From then on membersOf
        // answers from it, even once it is empty, so deleted seeds do not come back.
        if (it == members.end()) it = members.emplace(user, membersOf(user)).first;
        return it->second;
    }
};

// Shared ownership lets install hand out weak references to the state.
UserCentreDemo::UserCentreDemo() : impl_(std::make_shared<Tracked<Impl>>()) {}
UserCentreDemo::~UserCentreDemo() = default;

bool UserCentreDemo::load(const std::string& jsonFile, std::string* error) {
    auto text = pf::readFile(jsonFile);
    std::string why;
    // An unreadable file leaves doc empty, so it fails the same shape check as wrong JSON. Nothing
    // in the state is touched before that check passes, and a failed load keeps the earlier data.
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    if (!doc["members"].isDict() || !doc["messages"].isArray()) {
        if (error) *error = jsonFile + ": " + (!text ? "cannot be read" : why.empty() ? "no members or messages" : why);
        return false;
    }
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    d.seedMembers = doc["members"];
    d.messages = doc["messages"];
    // Kept lists would hide the new seeds, so they go. lastMemberId stays, and ids go on rising
    // across loads.
    d.members.clear();
    return true;
}

Value UserCentreDemo::members(const std::string& userId) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    return d.membersOf(userId);
}

Value UserCentreDemo::messages(const std::string&) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    return d.messages;
}

void UserCentreDemo::install(ProductServer& server) {
    // The handlers must not keep the state alive after the demo is gone, hence a weak reference.
    std::weak_ptr<Tracked<Impl>> weak = impl_;
    auto on = [&server, weak](const std::string& method, const std::string& path, RouteEffect effect, auto handler) {
        routeDemo(server, weak, method, path, effect, std::move(handler));
    };
    const std::string rest = "/vudadedUza/rest", older = "/duveded/zorvApi";

    on("GET", rest + "/userFamily/familyList/{userId}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) { return demoOk(d.membersOf(r.param("userId"))); });
    on("GET", rest + "/userFamily/deleteFamilyUser/{id}", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        // The member of any user, kept or still as seeded.
        std::set<std::string> users;
        // A user may have both a kept and a seeded list; the set visits each user once.
        for (const auto& [user, list] : d.members) users.insert(user);
        for (const auto& [user, list] : d.seedMembers.dictValue()) users.insert(user);
        auto named = [&](const Value& m) { return m["id"].stringValue() == r.param("id"); };
        for (const auto& user : users) {
            const auto& listed = d.membersOf(user).arrayValue();
            // Looks through membersOf first, so that only the user who has the member gets a kept
            // list.
            if (std::none_of(listed.begin(), listed.end(), named)) continue;
            auto& rows = d.membersToChange(user).mutableArray();
            rows.erase(std::find_if(rows.begin(), rows.end(), named));
            return demoOk(Value(), "删除成功");
        }
        return demoRefused("成员不存在");
    });
    on("POST", rest + "/userFamily/saveFamilyUser/{mode}/{userId}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           // The decrypted body when there is one, else the body as received.
           Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
           if (!body.isDict() || body["name"].stringValue().empty()) return demoRefused("姓名不能为空");
           Value member = Value::dict({{"id", Value()},
                                       {"name", body["name"]},
                                       {"gender_code", body["genderCode"]},
                                       {"age", ageOf(body["birthDate"].stringValue())},
                                       {"telephone", body["telephone"]},
                                       {"birth_date", body["birthDate"]},
                                       {"identity_card_value", body["identityCardValue"]}});
           Value& list = d.membersToChange(r.param("userId"));
           if (r.param("mode") == "0") {
               // Mode "0" adds. newMemberId only scans the lists and inserts none, so the
               // reference to this user's list stays valid across the call.
               member.setObject(d.newMemberId(), "id");
               list.addObject(member);
               return demoOk(Value(), "添加成功");
           }
           // Any other mode edits: the entry whose id equals the body's is replaced as a whole, so
           // the old values of the other fields are not merged in.
           for (auto& m : list.mutableArray())
               if (m["id"].stringValue() == body["id"].stringValue()) {
                   member.setObject(m["id"], "id");
                   m = member;
                   return demoOk(Value(), "保存成功");
               }
           return demoRefused("成员不存在");
       });
    on("GET", older + "/message/messageList/{pageSize}/{pageNo}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           Value params = pf::parseJSON(queryItem(r.decryptedQuery, "params"));
           // By kind and by read status when the params name them.
           std::string code = params["code_id"].stringValue(), status = params["status"].stringValue();
           Value listed = Value::array();
           for (const auto& m : d.messages.arrayValue())
               if ((code.empty() || m["code_id"].stringValue() == code) &&
                   (status.empty() || m["status"].stringValue() == status))
                   listed.addObject(m);
           // Size and page are at least 1, which keeps the page count's division from dividing by
           // zero and the first index from being negative.
           std::int64_t size = std::max<std::int64_t>(1, Value(r.param("pageSize")).integerValue());
           std::int64_t page = std::max<std::int64_t>(1, Value(r.param("pageNo")).integerValue());
           auto total = static_cast<std::int64_t>(listed.count());
           Value pageData = Value::array();
           // With 5 messages and size 2, page 3 starts at index 4 and stops at min(5, 6), giving
           // one row; page 4 starts at 6 and gives none. The page count rounds up: (5 + 2 - 1) / 2
           // is 3.
           for (std::int64_t i = (page - 1) * size; i < std::min(total, page * size); ++i)
               pageData.addObject(listed[static_cast<std::size_t>(i)]);
           // pageSize: how many pages there are.
           return demoOk(
               Value::dict({{"totals", total}, {"pageSize", (total + size - 1) / size}, {"pageData", pageData}}));
       });
    on("GET", older + "/message/updateStatus/{status}/{id}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           // The list is shared, so the new status shows for every user. An id that matches no
           // message changes nothing and is still answered as a success.
           for (auto& m : d.messages.mutableArray())
               if (m["id"].stringValue() == r.param("id"))
                   m.setObject(Value(r.param("status")).integerValue(), "status");
           return demoOk(Value());
       });
}

std::string userCentreDemoDataFile() { return pf::joinPath(demoDataDirectory(), "centre/demo.json"); }

}  // namespace peers
