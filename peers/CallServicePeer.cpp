#include "peers/CallServicePeer.h"

#include <httplib.h>

#include <chrono>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace peers {

namespace {

constexpr const char* kVersion = "/2013-12-26";

// Writes two hex digits for each byte, high half first, so the text is twice as long as the count
// given: randomHex(4) returns 8 characters.
std::string randomHex(std::size_t bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : pf::randomBytes(bytes)) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// Draws every digit separately and keeps the result as text, so leading zeros survive and the
// length is exactly n.
std::string randomDigits(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += static_cast<char>('0' + pf::randomUniform(10));
    return out;
}

// A refusal travels in the body with HTTP status 200, so a client has to read statusCode to tell
// it from a success.
CallServicePeer::Answer status(const std::string& code, const std::string& message) {
    return {200,
            pf::toJSONString(pf::Value::dict({{"statusCode", pf::Value(code)}, {"statusMsg", pf::Value(message)}}))};
}

}  // namespace

// Wraps the library's server type so that the header can hold it by pointer without including
// httplib.h.
struct CallServicePeer::Server {
    Server(const std::string& cert, const std::string& key) : tls(cert.c_str(), key.c_str()) {}
    httplib::SSLServer tls;
};

// Leaves the account fields empty and eventWait at 0, which makes the constructor take them from
// the settings.
CallServicePeer::Options CallServicePeer::defaultOptions() {
    return {pf::resourcePath("certs/loopback.pem"), pf::resourcePath("certs/loopback-key.pem"), {}, {}, {}};
}

// Options given by the caller win over the settings. Nothing writes options_ after this
// constructor, which is why the request handlers read it without holding mutex_.
CallServicePeer::CallServicePeer(Options options) : options_(std::move(options)) {
    auto& settings = pf::Settings::shared();
    if (options_.accountSid.empty()) options_.accountSid = settings.string("callService.accountSid");
    if (options_.authToken.empty()) options_.authToken = settings.string("callService.authToken");
    if (options_.appId.empty()) options_.appId = settings.string("callService.appId");
    if (options_.eventWait <= 0) {
        pf::Value wait = settings.value("callService.eventWait");
        // A missing setting means 20 seconds; a setting that is present is taken as it stands, so
        // 0 there makes polls return at once.
        options_.eventWait = wait.isNil() ? 20.0 : wait.doubleValue();
    }
}

// The listening thread and the routes use this object, and destroying a thread that is still
// joinable would end the program, so everything is stopped first.
CallServicePeer::~CallServicePeer() { stop(); }

// Registers all routes, binds the port, then starts the listening thread. Calling it while the
// server is up returns true and ignores the port argument.
bool CallServicePeer::start(int port) {
    if (server_) return true;
    server_ = std::make_unique<Server>(options_.certFile, options_.keyFile);
    // Not valid when the certificate or key could not be used. The server is dropped again so that
    // stop() has nothing to do and a later start() can try afresh.
    if (!server_->tls.is_valid()) {
        server_.reset();
        return false;
    }
    // One request per connection: stop() then never waits out an idle
    // keep-alive connection.
    server_->tls.set_keep_alive_max_count(1);
    // Answers the two account operations. The request is recorded before any check, so refused
    // requests appear in requests() too.
    auto route = [this](const httplib::Request& req, httplib::Response& res) {
        Request request{req.method, req.path, req.get_param_value("sig"), {}, req.body};
        for (const char* field : {"Content-Type", "Authorization", "Accept"})
            if (req.has_header(field)) request.headers.set(field, pf::Value(req.get_header_value(field)));
        Script script;
        {
            // The script is copied under the lock and run after it is released. A script may
            // therefore call requests() or addSubAccount(), which lock mutex_ themselves and would
            // deadlock otherwise.
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            script = script_;
        }
        std::optional<Answer> answer;
        if (script) answer = script(request);
        // Group 1 of the route's pattern is the account and group 2 the operation; group 0 would
        // be the whole path.
        if (!answer) answer = handle(request, req.matches[1], req.matches[2]);
        res.status = answer->status;
        res.set_content(answer->body, answer->contentType);
    };
    server_->tls.Post(std::string(kVersion) + "/Accounts/([^/]+)/(QuerySubAccountByName|SubAccounts)", route);

    // The device's event channel and its call-manager requests.
    // Recorded; answers the script's answer, if it gives one.
    auto record = [this](const httplib::Request& req) {
        // For these routes sig stays empty and Content-Type is the only header kept.
        Request request{req.method, req.path, {}, {}, req.body};
        if (req.has_header("Content-Type"))
            request.headers.set("Content-Type", pf::Value(req.get_header_value("Content-Type")));
        Script script;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            script = script_;
        }
        return script ? script(request) : std::nullopt;
    };
    auto reply = [](httplib::Response& res, const Answer& a) {
        res.status = a.status;
        res.set_content(a.body, a.contentType);
    };
    // A device's request: recorded, its credentials checked, then answered.
    auto device = [this, record, reply](std::function<Answer(const httplib::Request&)> answer) {
        // Wraps an answer function into a full route handler. The inner functions are captured by
        // value because the routes outlive this call of start().
        return [this, record, reply, answer](const httplib::Request& req, httplib::Response& res) {
            // A scripted answer is sent before the credentials are looked at, so a script can
            // answer for a device that has no sub-account.
            if (auto scripted = record(req)) return reply(res, *scripted);
            bool known;
            {
                // Held only for the check: poll() and callRequest() lock mutex_ again, and a
                // std::mutex must not be locked twice by one thread.
                std::lock_guard lock(mutex_);
                known = checkDevice(req.matches[1], req.get_header_value("Authorization"));
            }
            if (!known)
                return reply(res, {401, pf::toJSONString(pf::Value::dict({{"statusCode", pf::Value("111105")}}))});
            reply(res, answer(req));
        };
    };
    server_->tls.Get(std::string(kVersion) + "/SubAccounts/([0-9A-Za-z]+)/events",
                     device([this](const httplib::Request& req) {
                         // Without an "after" in the query the text is empty and atol gives 0,
                         // which asks for all events, since sequence numbers start at 1.
                         return poll(req.matches[1], std::atol(req.get_param_value("after").c_str()));
                     }));
    // The last group limits the operation to these four words; callRequest() relies on that when
    // it treats whatever is left over as dtmf.
    server_->tls.Post(
        std::string(kVersion) + "/SubAccounts/([0-9A-Za-z]+)/calls/([0-9A-Za-z]+)/(accept|reject|release|dtmf)",
        device([this](const httplib::Request& req) {
            return callRequest(req.matches[1], req.matches[2], req.matches[3], req.body);
        }));
    // The demo's controls: the doctor calls and hangs up.
    server_->tls.Post("/demo/calls", [this, record, reply](const httplib::Request& req, httplib::Response& res) {
        if (auto scripted = record(req)) return reply(res, *scripted);
        pf::Value body = pf::parseJSON(req.body);
        const std::string type = body["type"].stringValue();
        if (type != "voice" && type != "video")
            return reply(res,
                         {400, pf::toJSONString(pf::Value::dict({{"error", pf::Value("type is voice or video")}}))});
        // Answers with an empty id when no device has polled yet, which becomes the 409 below.
        std::string callid = placeCall(type == "video", body["name"].stringValue(), body["phone"].stringValue());
        if (callid.empty())
            return reply(res,
                         {409, pf::toJSONString(pf::Value::dict({{"error", pf::Value("no device is signed in")}}))});
        reply(res, {200, pf::toJSONString(pf::Value::dict({{"callid", pf::Value(callid)}}))});
    });
    server_->tls.Post("/demo/hangup", [this, record, reply](const httplib::Request& req, httplib::Response& res) {
        if (auto scripted = record(req)) return reply(res, *scripted);
        if (!hangUp())
            return reply(res, {409, pf::toJSONString(pf::Value::dict({{"error", pf::Value("no call in progress")}}))});
        reply(res, {200, pf::toJSONString(pf::Value::dict({{"hungUp", pf::Value(true)}}))});
    });
    // With port 0 the system picks a free port, and port_ keeps the one it chose for baseURL().
    if (port == 0) {
        port_ = server_->tls.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            server_.reset();
            return false;
        }
    } else {
        if (!server_->tls.bind_to_port("127.0.0.1", port)) {
            server_.reset();
            return false;
        }
        port_ = port;
    }
    // listen_after_bind() blocks until the server is stopped, hence the thread of its own. Binding
    // was done before it, so a port that is taken is reported by start()'s return value.
    thread_ = std::thread([this] { server_->tls.listen_after_bind(); });
    // A stop() before the loop runs would not reach it: wait until it does.
    while (!server_->tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Does nothing when the server is not running, so it can be called repeatedly. Requests,
// sub-accounts, events and calls stay readable afterwards.
void CallServicePeer::stop() {
    if (!server_) return;
    {
        // Set under the lock and followed by a notify, so that each held poll sees it and returns.
        // Without this the join below could wait for as long as eventWait.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    eventsChanged_.notify_all();
    server_->tls.stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
    // Cleared only after the thread is joined, so that polls wait normally after another start().
    std::lock_guard lock(mutex_);
    stopping_ = false;
}

// The port is 0 until a start() has bound one, so the address is usable only after that.
std::string CallServicePeer::baseURL() const { return "https://127.0.0.1:" + std::to_string(port_) + kVersion; }

std::vector<CallServicePeer::Request> CallServicePeer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Requests already being answered finish with the script they copied; later ones take the new one.
void CallServicePeer::setScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

// Stored without checks. A device can sign in with it only if it holds voipAccount and voipPwd,
// the fields checkDevice() compares.
void CallServicePeer::addSubAccount(const std::string& friendlyName, const pf::Value& subAccount) {
    std::lock_guard lock(mutex_);
    accounts_.set(friendlyName, subAccount);
}

pf::Value CallServicePeer::subAccountNamed(const std::string& friendlyName) const {
    std::lock_guard lock(mutex_);
    const pf::Value* v = accounts_.find(friendlyName);
    return v ? *v : pf::Value();
}

// Checks account, authorization, signature, application and name in that order, each with its own
// code from 111100 to 111104, so the code tells how far a request got.
CallServicePeer::Answer CallServicePeer::handle(const Request& request, const std::string& accountInPath,
                                                const std::string& operation) {
    if (accountInPath != options_.accountSid) return status("111100", "unknown account");

    // Authorization: Base64 of "<account>:<yyyyMMddHHmmss>"; sig: upper-case
    // MD5 of account, token and the same time stamp.
    auto decoded =
        pf::base64Decode(request.headers.find("Authorization") ? request.headers.find("Authorization")->str() : "");
    // A header that is missing or does not decode ends up as empty text, has no colon, and is
    // refused as 111101 below.
    std::string auth = decoded ? std::string(decoded->begin(), decoded->end()) : std::string();
    auto colon = auth.find(':');
    if (colon == std::string::npos || auth.substr(0, colon) != options_.accountSid)
        return status("111101", "bad authorization");
    std::string stamp = auth.substr(colon + 1);
    // The time stamp comes out of the Authorization header, so header and sig must be built from
    // the same one. Its pattern yyyyMMddHHmmss makes 4 + 5 × 2 = 14 characters, the length tested
    // next.
    std::string expected = pf::uppercase(pf::md5Hex(options_.accountSid + options_.authToken + stamp));
    if (stamp.size() != 14 || request.sig != expected) return status("111102", "bad signature");

    pf::Value body = pf::parseJSON(request.body);
    if (body["appId"].str() != options_.appId) return status("111103", "unknown application");
    std::string name = body["friendlyName"].stringValue();
    if (name.empty()) return status("111104", "friendlyName missing");

    // Held from the lookup to the insert: two requests creating the same name at once cannot both
    // find it free. It also keeps the pointer "existing" valid.
    std::lock_guard lock(mutex_);
    const pf::Value* existing = accounts_.find(name);
    if (operation == "QuerySubAccountByName") {
        pf::Value sub = existing ? *existing : pf::Value("");
        return {200, pf::toJSONString(pf::Value::dict({{"statusCode", pf::Value("000000")}, {"SubAccount", sub}}))};
    }
    // A second creation is refused and not merged, so the credentials handed out first keep
    // working.
    if (existing) return status("111150", "sub-account exists");
    // The identifiers have fixed lengths: 32 hex characters for subAccountSid and subToken, 8 for
    // voipPwd, and "8" plus 13 digits, so 14, for voipAccount. That number consists of digits
    // alone, as the device routes' pattern needs.
    pf::Value sub = pf::Value::dict({{"subAccountSid", pf::Value(randomHex(16))},
                                     {"subToken", pf::Value(randomHex(16))},
                                     {"dateCreated", pf::Value(stamp)},
                                     {"voipAccount", pf::Value("8" + randomDigits(13))},
                                     {"voipPwd", pf::Value(randomHex(4))}});
    accounts_.set(name, sub);
    return {200, pf::toJSONString(pf::Value::dict({{"statusCode", pf::Value("000000")}, {"SubAccount", sub}}))};
}

// ---- the doctor's side of the demo call ----

bool CallServicePeer::checkDevice(const std::string& account, const std::string& authorization) const {
    // "Basic " is 6 characters long, which is where substr() below starts.
    if (!pf::hasPrefix(authorization, "Basic ")) return false;
    auto decoded = pf::base64Decode(authorization.substr(6));
    if (!decoded) return false;
    const std::string pair(decoded->begin(), decoded->end());
    // The accounts are keyed by friendly name while a device knows its voipAccount, so all are
    // searched; the first with that number decides.
    for (const auto& [name, sub] : accounts_)
        if (sub["voipAccount"].stringValue() == account) return pair == account + ":" + sub["voipPwd"].stringValue();
    return false;
}

// Drops the events of one call so that a device reading again from 0 does not ring for a call that
// is over. sequence_ is not lowered, so numbers are not reused.
void CallServicePeer::forgetCall(const std::string& account, const std::string& callid) {
    auto& events = events_[account];
    std::erase_if(events, [&](const pf::Value& e) { return e["callid"].stringValue() == callid; });
}

// One counter serves all accounts: numbers within an account always rise but may have gaps, such
// as 1, 2, 5. All waiters are woken because polls of different accounts share one condition, and
// each looks again at its own events.
void CallServicePeer::pushEvent(const std::string& account, pf::Value event) {
    event.setObject(pf::Value(static_cast<std::int64_t>(++sequence_)), "seq");
    events_[account].push_back(std::move(event));
    eventsChanged_.notify_all();
}

// Holds the request until there is news, the wait runs out or the server stops. The wait releases
// mutex_, so other requests go on meanwhile.
CallServicePeer::Answer CallServicePeer::poll(const std::string& account, long after) {
    std::unique_lock lock(mutex_);
    // Noted before the wait, so placeCall() can reach a device whose poll is still being held.
    lastPolled_ = account;
    auto pending = [&] {
        pf::Value out = pf::Value::array();
        for (const auto& e : events_[account])
            if (e["seq"].integerValue() > after) out.addObject(e);
        return out;
    };
    // A mark beyond anything given out is from before this service started:
    // answered at once, with "last" telling the device to read from the start.
    eventsChanged_.wait_for(lock, std::chrono::duration<double>(options_.eventWait),
                            [&] { return stopping_ || after > sequence_ || !pending().arrayValue().empty(); });
    // With sequence_ at 5, after=5 waits and gets an empty list on timeout, while after=9 returns
    // at once with last 5. The list is built again here, still under the lock.
    return {200, pf::toJSONString(pf::Value::dict(
                     {{"events", pending()}, {"last", pf::Value(static_cast<std::int64_t>(sequence_))}}))};
}

// Applies a device's request to the call that matches both id and account, so a device cannot
// change another account's call. No match gives 404.
CallServicePeer::Answer CallServicePeer::callRequest(const std::string& account, const std::string& callid,
                                                     const std::string& operation, const std::string& body) {
    const std::string argument = pf::parseJSON(body)["argument"].stringValue();
    std::lock_guard lock(mutex_);
    for (auto& call : calls_) {
        if (call.callid != callid || call.account != account) continue;
        if (operation == "accept") {
            call.state = "answered";
            // The device learns that the call is up through its event channel, not from this
            // request's own answer.
            pushEvent(account,
                      pf::Value::dict(
                          {{"kind", pf::Value("callEvent")}, {"callid", pf::Value(callid)}, {"status", pf::Value(4)}}));
        } else if (operation == "release") {
            call.state = "released";
            forgetCall(account, callid);
        } else if (operation == "reject") {
            call.state = "rejected";
            // The reason comes as text; atoi makes 0 of anything that is not a number.
            call.reason = std::atoi(argument.c_str());
            forgetCall(account, callid);
        } else {
            // Digits are appended, so "1" followed by "2" is kept as "12".
            call.digits += argument;
        }
        return {200, pf::toJSONString(pf::Value::dict({{"statusCode", pf::Value("000000")}}))};
    }
    return {404, pf::toJSONString(pf::Value::dict({{"statusCode", pf::Value("111106")}}))};
}

std::string CallServicePeer::placeCall(bool video, const std::string& name, const std::string& phone) {
    std::lock_guard lock(mutex_);
    if (lastPolled_.empty()) return {};
    // The call is stored and its event queued under one lock, so an accept that follows at once
    // finds the call.
    DemoCall call{"D" + randomDigits(12), lastPolled_, video, name, phone, "ringing", 0, {}};
    calls_.push_back(call);
    pushEvent(call.account, pf::Value::dict({{"kind", pf::Value("incoming")},
                                             {"callid", pf::Value(call.callid)},
                                             {"caller", pf::Value("9" + randomDigits(13))},
                                             {"phone", pf::Value(phone)},
                                             {"name", pf::Value(name)},
                                             {"callType", pf::Value(video ? 1 : 0)}}));
    return call.callid;
}

// Searches from the newest call back and skips those already over, so the latest call still
// ringing or answered is the one ended.
bool CallServicePeer::hangUp() {
    std::lock_guard lock(mutex_);
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->state != "ringing" && it->state != "answered") continue;
        it->state = "hungUp";
        // Has to come before pushEvent(): the other way round it would remove the hang-up event
        // too, and the device would never hear of it.
        forgetCall(it->account, it->callid);
        pushEvent(it->account, pf::Value::dict({{"kind", pf::Value("callEvent")},
                                                {"callid", pf::Value(it->callid)},
                                                {"status", pf::Value(11)}}));
        return true;
    }
    return false;
}

// Returns a copy taken under the lock, so the caller sees one moment's state and later changes do
// not reach it.
std::vector<CallServicePeer::DemoCall> CallServicePeer::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::string CallServicePeer::connectedAccount() const {
    std::lock_guard lock(mutex_);
    return lastPolled_;
}

}  // namespace peers
