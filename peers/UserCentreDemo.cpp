#include "peers/UserCentreDemo.h"

#include <algorithm>
#include <map>
#include <mutex>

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
    auto born = pf::NSDateFormatter("yyyy-MM-dd").dateFromString(birthDate);
    if (!born) return Value::null();
    auto years = pf::NSCalendar().components(pf::NSCalendarUnitYear, *born, pf::dateNow()).year;
    return Value(static_cast<std::int64_t>(std::max<std::int64_t>(0, years)));
}

}  // namespace

struct UserCentreDemo::Impl {
    std::mutex mutex;
    Value seedMembers = Value::dict();
    Value seedMessages = Value::array();
    std::map<std::string, Value> members, messages;  // by user id
    std::int64_t lastMemberId = 0;                   // the last id given out

    // A new member's id: after the largest id of the demo data, of every
    // list and of every id given out before, so that it names no other
    // member, not even a deleted one.
    std::string newMemberId() {
        std::int64_t largest = lastMemberId;
        auto scan = [&](const Value& list) {
            for (const auto& m : list.arrayValue()) largest = std::max(largest, m["id"].integerValue());
        };
        for (const auto& [user, list] : seedMembers.dictValue()) scan(list);
        for (const auto& [user, list] : members) scan(list);
        lastMemberId = largest + 1;
        return std::to_string(lastMemberId);
    }

    Value& membersOf(const std::string& user) {
        auto it = members.find(user);
        if (it == members.end()) {
            Value seed = seedMembers[user];
            it = members.emplace(user, seed.isArray() ? seed : Value::array()).first;
        }
        return it->second;
    }
    Value& messagesOf(const std::string& user) {
        auto it = messages.find(user);
        if (it == messages.end()) it = messages.emplace(user, seedMessages).first;
        return it->second;
    }
};

UserCentreDemo::UserCentreDemo() : impl_(std::make_shared<Impl>()) {}
UserCentreDemo::~UserCentreDemo() = default;

bool UserCentreDemo::load(const std::string& jsonFile, std::string* error) {
    auto text = pf::readFile(jsonFile);
    std::string why;
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    if (!doc["members"].isDict() || !doc["messages"].isArray()) {
        if (error) *error = jsonFile + ": " + (!text ? "cannot be read" : why.empty() ? "no members or messages" : why);
        return false;
    }
    std::lock_guard lock(impl_->mutex);
    impl_->seedMembers = doc["members"];
    impl_->seedMessages = doc["messages"];
    impl_->members.clear();
    impl_->messages.clear();
    return true;
}

Value UserCentreDemo::members(const std::string& userId) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->membersOf(userId);
}

Value UserCentreDemo::messages(const std::string& userId) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->messagesOf(userId);
}

void UserCentreDemo::install(ProductServer& server) {
    std::weak_ptr<Impl> weak = impl_;
    auto on = [&server, weak](const std::string& method, const std::string& path, RouteEffect effect,
                              std::function<Answer(Impl&, const RecordedRequest&)> handler) {
        routeDemo(server, weak, method, path, effect, std::move(handler));
    };
    const std::string rest = "/vudadedUza/rest", older = "/duveded/zorvApi";

    on("GET", rest + "/userFamily/familyList/{userId}", RouteEffect::Reads,
       [](Impl& d, const RecordedRequest& r) { return demoOk(d.membersOf(r.param("userId"))); });
    on("GET", rest + "/userFamily/deleteFamilyUser/{id}", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        for (auto& [user, list] : d.members) {
            auto& rows = list.mutableArray();
            auto it = std::find_if(rows.begin(), rows.end(),
                                   [&](const Value& m) { return m["id"].stringValue() == r.param("id"); });
            if (it != rows.end()) {
                rows.erase(it);
                stateChanged();
                return demoOk(Value(), "删除成功");
            }
        }
        return demoRefused("成员不存在");
    });
    on("POST", rest + "/userFamily/saveFamilyUser/{mode}/{userId}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
           if (!body.isDict() || body["name"].stringValue().empty()) return demoRefused("姓名不能为空");
           Value member = Value::dict({{"id", Value()},
                                       {"name", body["name"]},
                                       {"gender_code", body["genderCode"]},
                                       {"age", ageOf(body["birthDate"].stringValue())},
                                       {"telephone", body["telephone"]},
                                       {"birth_date", body["birthDate"]},
                                       {"identity_card_value", body["identityCardValue"]}});
           Value& list = d.membersOf(r.param("userId"));
           if (r.param("mode") == "0") {
               member.setObject(d.newMemberId(), "id");
               list.addObject(member);
               stateChanged();
               return demoOk(Value(), "添加成功");
           }
           for (auto& m : list.mutableArray())
               if (m["id"].stringValue() == body["id"].stringValue()) {
                   member.setObject(m["id"], "id");
                   m = member;
                   stateChanged();
                   return demoOk(Value(), "保存成功");
               }
           return demoRefused("成员不存在");
       });
    on("GET", older + "/message/messageList/{pageSize}/{pageNo}", RouteEffect::Reads,
       [](Impl& d, const RecordedRequest& r) {
           Value params = pf::parseJSON(queryItem(r.decryptedQuery, "params"));
           // By kind and by read status when the params name them.
           std::string code = params["code_id"].stringValue(), status = params["status"].stringValue();
           Value listed = Value::array();
           for (const auto& m : d.messagesOf(params["user_id"].stringValue()).arrayValue())
               if ((code.empty() || m["code_id"].stringValue() == code) &&
                   (status.empty() || m["status"].stringValue() == status))
                   listed.addObject(m);
           std::int64_t size = std::max<std::int64_t>(1, Value(r.param("pageSize")).integerValue());
           std::int64_t page = std::max<std::int64_t>(1, Value(r.param("pageNo")).integerValue());
           auto total = static_cast<std::int64_t>(listed.count());
           Value pageData = Value::array();
           for (std::int64_t i = (page - 1) * size; i < std::min(total, page * size); ++i)
               pageData.addObject(listed[static_cast<std::size_t>(i)]);
           // pageSize: how many pages there are.
           return demoOk(
               Value::dict({{"totals", total}, {"pageSize", (total + size - 1) / size}, {"pageData", pageData}}));
       });
    on("GET", older + "/message/updateStatus/{status}/{id}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           for (auto& [user, list] : d.messages)
               for (auto& m : list.mutableArray())
                   if (m["id"].stringValue() == r.param("id")) {
                       m.setObject(Value(r.param("status")).integerValue(), "status");
                       stateChanged();
                   }
           return demoOk(Value());
       });
}

std::string userCentreDemoDataFile() { return pf::joinPath(demoDataDirectory(), "centre/demo.json"); }

}  // namespace peers
