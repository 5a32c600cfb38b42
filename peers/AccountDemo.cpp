/*
 * Answers a product server's account routes from one list of user records in memory. load fills
 * the list and the SMS code, install binds each route to a handler working on the shared Impl, and
 * user looks a record up directly. A handler finds its record by telephone, id or unifiedUserId,
 * edits it in place where needed and shapes the larger replies with loginData or accountOf. The
 * routes depend on each other through the sent codes: sendsms has to run for a number before code
 * login, validation or password reset accepts it. Wallets and cards come from optional callbacks,
 * asked while a reply is built.
 */
#include "peers/AccountDemo.h"

#include <map>
#include <mutex>

#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"

namespace peers {

namespace {

using pf::Value;

const char* kRest = "/vudadedUza/rest";
const char* kMessages = "/duveded/zorvApi";

Answer ok(Value data, const std::string& msg = "") { return demoOk(std::move(data), msg); }
Answer refused(const std::string& msg) { return demoRefused(msg); }

// Turns an absent member into an explicit null, so that the reply still names the key.
Value orNull(const Value& v) { return v.isNil() ? Value::null() : v; }

// The account's marital status (its own "0" and "1", or the text the
// personal information saves) as the patient record's national code.
Value patientMaritalCode(const Value& marital) {
    const std::string m = marital.stringValue();
    if (m == "0" || m == "未婚") return Value("10");
    if (m == "1" || m == "已婚") return Value("20");
    // Any other text, and an account with no status yet, gives null rather than a guessed code.
    return Value::null();
}

// The members a login answer carries: the account's, and the same facts as
// the patient record of the care plans names them (gender, birth_date,
// card_no, marryed), with the user's care details, so that both always agree;
// and the cards registered for the user (`patientCardInfo`).
// Under peers.leanRows the signed-in record's members alone, as any server
// of the account sends them.
Value loginData(const Value& user, const AccountDemo::Cards& cards) {
    Value data = Value::dict();
    for (const char* key :
         {"id", "unifiedUserId", "name", "telephone", "genderCode", "birthDate", "identityCardValue", "maritalCode"})
        data.setObject(orNull(user[key]), key);
    // A lean reply stops here, so the cards callback is not asked for it.
    if (leanRows()) return data;
    data.setObject(orNull(user["genderCode"]), "gender");
    data.setObject(orNull(user["birthDate"]), "birth_date");
    data.setObject(orNull(user["identityCardValue"]), "card_no");
    data.setObject(patientMaritalCode(user["maritalCode"]), "marryed");
    // These care details sit in the record's nested patient entry; a user opened by newUser has
    // none, and each comes out as null.
    for (const char* key : {"reg_no", "department", "hos_name", "work", "address"})
        data.setObject(orNull(user["patient"][key]), key);
    // Cards are looked up by telephone, not by user id. With no callback, or a result that is not
    // an array, the reply still carries an empty array, so a client can loop over it without a
    // check.
    Value held = cards ? cards(user["telephone"].stringValue()) : Value();
    data.setObject(held.isArray() ? held : Value::array(), "patientCardInfo");
    return data;
}

// The account answer of a wallet {coin, points, couponList}: nothing for a
// user without one.
Value accountOf(const Value& wallet) {
    if (!wallet.isDict())
        return Value::dict({{"lb", Value::dict({{"balance", 0}})}, {"jf", Value::dict({{"balance", 0}})}, {"yhj", 0}});
    // A missing or null balance becomes 0, and coupons are reported as a count in text form: coin
    // 30, points null and two coupons give lb 30, jf 0 and yhj "2".
    return Value::dict(
        {{"lb", Value::dict({{"balance", wallet["coin"].isNilOrNull() ? Value(0) : wallet["coin"]}})},
         {"jf", Value::dict({{"balance", wallet["points"].isNilOrNull() ? Value(0) : wallet["points"]}})},
         {"yhj", Value(std::to_string(wallet["couponList"].count()))}});
}

}  // namespace

struct AccountDemo::Impl {
    // Mutable so that user() can lock it through a const Impl.
    mutable std::mutex mutex;
    std::string smsCode;
    std::vector<Value> users;
    std::map<std::string, std::string> sentCodes;  // telephone -> code
    // Numbers for accounts opened at run time. newUser does not compare them with loaded records,
    // so ids in the data file should stay below 20001.
    int nextId = 20001;
    Wallets wallets;
    Cards cards;

    // Index of the user with the value under the key, or -1.
    int find(const char* key, const std::string& value) const {
        // A linear search where the first match wins. An empty value matches nothing, so a request
        // without a phone number cannot hit a record whose member is empty. It takes no lock
        // itself, because user() calls it with the non-recursive mutex already held.
        for (std::size_t i = 0; i < users.size(); ++i)
            if (!value.empty() && users[i][key].stringValue() == value) return static_cast<int>(i);
        return -1;
    }
    // A number that was never sent a code is refused even if the code is right. Acceptance does
    // not use the code up, so one code can pass validate and then updatePwdByVeriCode.
    bool codeAccepted(const std::string& phone, const std::string& code) const {
        auto it = sentCodes.find(phone);
        return it != sentCodes.end() && it->second == code;
    }
    // Adds a record without checking for a duplicate, so callers look the phone up first. The
    // first one gets id "20001" and unifiedUserId "U20001". Profile members start as null, and no
    // password is set. The returned reference points into the vector and is good only until
    // another user is added.
    Value& newUser(const std::string& phone) {
        int id = nextId++;
        users.push_back(Value::dict({{"telephone", phone},
                                     {"id", std::to_string(id)},
                                     {"unifiedUserId", "U" + std::to_string(id)},
                                     {"name", Value::null()},
                                     {"genderCode", Value::null()},
                                     {"birthDate", Value::null()},
                                     {"identityCardValue", Value::null()},
                                     {"maritalCode", Value::null()},
                                     {"unread", 0}}));
        return users.back();
    }
};

// Impl sits behind a shared pointer so that the routes can hold weak references to it.
AccountDemo::AccountDemo() : impl_(std::make_shared<Tracked<Impl>>()) {}
AccountDemo::~AccountDemo() = default;

bool AccountDemo::load(const std::string& jsonFile, std::string* error) {
    Impl& d = impl_->edit();
    auto text = pf::readFile(jsonFile);
    std::string why;
    // An unreadable file leaves doc nil, so it fails the same check below as a document of the
    // wrong shape.
    Value doc = text ? pf::parseJSON(*text, &why) : Value();
    if (!doc["smsCode"].isString() || !doc["users"].isArray()) {
        // The reasons are tried in order: file not readable, then the parser's message, then
        // missing members.
        if (error) *error = jsonFile + ": " + (!text ? "cannot be read" : why.empty() ? "no smsCode or users" : why);
        return false;
    }
    // Reached only once the document has passed the check, so a failed load leaves the earlier
    // users and code in place. The file is read and parsed before locking, which keeps the lock
    // short. A successful load replaces the users but leaves sent codes and nextId as they were.
    std::lock_guard lock(d.mutex);
    d.smsCode = doc["smsCode"].str();
    d.users = doc["users"].arrayValue();
    return true;
}

Value AccountDemo::user(const std::string& telephone) const {
    const Impl& d = impl_->read();
    std::lock_guard lock(d.mutex);
    int i = d.find("telephone", telephone);
    return i < 0 ? Value() : d.users[i];
}

void AccountDemo::useWallets(Wallets wallets) {
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    d.wallets = std::move(wallets);
}

void AccountDemo::useCards(Cards cards) {
    Impl& d = impl_->edit();
    std::lock_guard lock(d.mutex);
    d.cards = std::move(cards);
}

void AccountDemo::install(ProductServer& server) {
    // The routes keep a weak reference, so registering them does not prolong the life of the
    // demo's state.
    std::weak_ptr<Tracked<Impl>> weak = impl_;
    // Binds the server and the state once, so that each route below states only its method, path,
    // effect and handler. Handlers marked Reads take a const Impl, which lets the compiler reject
    // a change made in them.
    auto on = [&server, weak](const std::string& method, const std::string& path, RouteEffect effect, auto handler) {
        routeDemo(server, weak, method, path, effect, std::move(handler));
    };
    const std::string rest = kRest, messages = kMessages;

    on("GET", rest + "/register/sendsms/{phone}", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        // Records the code for this number, which is what codeAccepted looks for. Asking again
        // just stores the loaded code once more.
        d.sentCodes[r.param("phone")] = d.smsCode;
        return ok(Value(), "验证码已发送");
    });
    on("POST", rest + "/user/userCodeLogin/{phone}/{code}/{kind}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           std::string phone = r.param("phone");
           if (!d.codeAccepted(phone, r.param("code"))) return refused("验证码错误");
           int i = d.find("telephone", phone);
           // Both branches give a reference to a stored record, and newUser runs only when the
           // phone is unknown. The code has been checked by then, so a wrong code never opens an
           // account.
           const Value& user = i < 0 ? d.newUser(phone) : d.users[i];
           return ok(loginData(user, d.cards), "登录成功");
       });
    on("POST", rest + "/user/login/{phone}/{password}", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        int i = d.find("telephone", r.param("phone"));
        // An unknown number and a wrong password get different messages, so the existence check
        // has to come first.
        if (i < 0) return refused("账号不存在");
        if (d.users[i]["password"].stringValue() != r.param("password")) return refused("密码错误");
        return ok(loginData(d.users[i], d.cards), "登录成功");
    });
    on("GET", rest + "/register/isRegister/{phone}", RouteEffect::Reads, [](const Impl& d, const RecordedRequest& r) {
        // The answer is "true" when the number is still free and "false" when it is taken, the
        // reverse of what the path suggests. Both are text, not booleans.
        return ok(d.find("telephone", r.param("phone")) < 0 ? "true" : "false");
    });
    on("GET", rest + "/register/validate/{phone}/{code}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           if (!d.codeAccepted(r.param("phone"), r.param("code"))) return refused("验证码错误");
           return ok("true", "验证成功");
       });
    on("POST", rest + "/register/userRegister/{phone}/{password}/{device}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           std::string phone = r.param("phone");
           // Refusing a known number here keeps telephones unique among accounts opened at run
           // time; find would otherwise return only the first of two.
           if (d.find("telephone", phone) >= 0) return refused("账号已注册");
           d.newUser(phone).setObject(r.param("password"), "password");
           return ok("true", "注册成功");
       });
    on("POST", rest + "/register/updatePwdByVeriCode/{phone}/{password}/{code}", RouteEffect::Changes,
       [](Impl& d, const RecordedRequest& r) {
           std::string phone = r.param("phone");
           // The code is checked before the account, so a caller without a valid code does not
           // learn whether the number is registered.
           if (!d.codeAccepted(phone, r.param("code"))) return refused("验证码错误");
           int i = d.find("telephone", phone);
           if (i < 0) return refused("账号不存在");
           d.users[i].setObject(r.param("password"), "password");
           return ok("true", "密码修改成功");
       });
    on("GET", rest + "/user/accountInfo/{unifiedUserId}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           int i = d.find("unifiedUserId", r.param("unifiedUserId"));
           if (i < 0) return refused("用户不存在");
           // The route is addressed by unifiedUserId, but wallets are keyed by the plain id, so
           // the record is looked up first. With no wallet callback the nil value makes accountOf
           // report zero balances.
           return ok(accountOf(d.wallets ? d.wallets(d.users[i]["id"].stringValue()) : Value()));
       });
    on("POST", rest + "/user/maintainUserInfo", RouteEffect::Changes, [](Impl& d, const RecordedRequest& r) {
        // The decrypted body is preferred, and the raw one is used when the request has none.
        Value body = pf::parseJSON(r.decryptedBody.value_or(r.body));
        int i = d.find("unifiedUserId", body["unifiedUserId"].stringValue());
        if (i < 0) return refused("用户不存在");
        // Only the listed members can be edited, and only by strings. A body with just
        // unifiedUserId and name changes the name and leaves the rest alone; a null does not erase
        // a stored value.
        for (const char* key : {"name", "genderCode", "maritalCode", "birthDate", "identityCardValue"})
            if (body[key].isString()) d.users[i].setObject(body[key], key);
        return ok(loginData(d.users[i], d.cards), "保存成功");
    });
    // The older API's message list, as far as the me tab asks it: the number
    // of unread messages of the user in `params` (status "0").
    on("GET", messages + "/message/messageList/{pageSize}/{pageNo}", RouteEffect::Reads,
       [](const Impl& d, const RecordedRequest& r) {
           // The user is named inside a JSON text in the decrypted query, and by plain id, unlike
           // the profile routes that use unifiedUserId.
           Value params = pf::parseJSON(queryItem(r.decryptedQuery, "params"));
           int i = d.find("id", params["user_id"].stringValue());
           // An unknown user gets a count of 0 instead of a refusal.
           std::int64_t totals = i < 0 ? 0 : d.users[i]["unread"].integerValue();
           // Only the total carries information: pageData is empty even when totals is above 0,
           // and pageSize returns the path's text as a number, so "20" becomes 20.
           return ok(Value::dict({{"totals", totals},
                                  {"pageSize", Value(r.param("pageSize")).integerValue()},
                                  {"pageData", Value::array()}}));
       });
}

std::string accountDemoDataFile() { return pf::joinPath(demoDataDirectory(), "account/users.json"); }

}  // namespace peers
