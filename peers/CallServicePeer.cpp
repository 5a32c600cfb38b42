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

std::string randomHex(std::size_t bytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : pf::randomBytes(bytes)) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string randomDigits(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += static_cast<char>('0' + pf::randomUniform(10));
    return out;
}

CallServicePeer::Answer status(const std::string& code, const std::string& message) {
    return {200,
            pf::toJSONString(pf::Value::dict({{"statusCode", pf::Value(code)}, {"statusMsg", pf::Value(message)}}))};
}

}  // namespace

struct CallServicePeer::Server {
    Server(const std::string& cert, const std::string& key) : tls(cert.c_str(), key.c_str()) {}
    httplib::SSLServer tls;
};

CallServicePeer::Options CallServicePeer::defaultOptions() {
    return {pf::resourcePath("certs/loopback.pem"), pf::resourcePath("certs/loopback-key.pem"), {}, {}, {}};
}

CallServicePeer::CallServicePeer(Options options) : options_(std::move(options)) {
    auto& settings = pf::Settings::shared();
    if (options_.accountSid.empty()) options_.accountSid = settings.string("callService.accountSid");
    if (options_.authToken.empty()) options_.authToken = settings.string("callService.authToken");
    if (options_.appId.empty()) options_.appId = settings.string("callService.appId");
}

CallServicePeer::~CallServicePeer() { stop(); }

bool CallServicePeer::start(int port) {
    if (server_) return true;
    server_ = std::make_unique<Server>(options_.certFile, options_.keyFile);
    if (!server_->tls.is_valid()) {
        server_.reset();
        return false;
    }
    // One request per connection: stop() then never waits out an idle
    // keep-alive connection.
    server_->tls.set_keep_alive_max_count(1);
    auto route = [this](const httplib::Request& req, httplib::Response& res) {
        Request request{req.method, req.path, req.get_param_value("sig"), {}, req.body};
        for (const char* field : {"Content-Type", "Authorization", "Accept"})
            if (req.has_header(field)) request.headers.set(field, pf::Value(req.get_header_value(field)));
        Script script;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            script = script_;
        }
        std::optional<Answer> answer;
        if (script) answer = script(request);
        if (!answer) answer = handle(request, req.matches[1], req.matches[2]);
        res.status = answer->status;
        res.set_content(answer->body, answer->contentType);
    };
    server_->tls.Post(std::string(kVersion) + "/Accounts/([^/]+)/(QuerySubAccountByName|SubAccounts)", route);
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
    thread_ = std::thread([this] { server_->tls.listen_after_bind(); });
    // A stop() before the loop runs would not reach it: wait until it does.
    while (!server_->tls.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void CallServicePeer::stop() {
    if (!server_) return;
    server_->tls.stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::string CallServicePeer::baseURL() const { return "https://127.0.0.1:" + std::to_string(port_) + kVersion; }

std::vector<CallServicePeer::Request> CallServicePeer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void CallServicePeer::setScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void CallServicePeer::addSubAccount(const std::string& friendlyName, const pf::Value& subAccount) {
    std::lock_guard lock(mutex_);
    accounts_.set(friendlyName, subAccount);
}

pf::Value CallServicePeer::subAccountNamed(const std::string& friendlyName) const {
    std::lock_guard lock(mutex_);
    const pf::Value* v = accounts_.find(friendlyName);
    return v ? *v : pf::Value();
}

CallServicePeer::Answer CallServicePeer::handle(const Request& request, const std::string& accountInPath,
                                                const std::string& operation) {
    if (accountInPath != options_.accountSid) return status("111100", "unknown account");

    // Authorization: Base64 of "<account>:<yyyyMMddHHmmss>"; sig: upper-case
    // MD5 of account, token and the same time stamp.
    auto decoded =
        pf::base64Decode(request.headers.find("Authorization") ? request.headers.find("Authorization")->str() : "");
    std::string auth = decoded ? std::string(decoded->begin(), decoded->end()) : std::string();
    auto colon = auth.find(':');
    if (colon == std::string::npos || auth.substr(0, colon) != options_.accountSid)
        return status("111101", "bad authorization");
    std::string stamp = auth.substr(colon + 1);
    std::string expected = pf::uppercase(pf::md5Hex(options_.accountSid + options_.authToken + stamp));
    if (stamp.size() != 14 || request.sig != expected) return status("111102", "bad signature");

    pf::Value body = pf::parseJSON(request.body);
    if (body["appId"].str() != options_.appId) return status("111103", "unknown application");
    std::string name = body["friendlyName"].stringValue();
    if (name.empty()) return status("111104", "friendlyName missing");

    std::lock_guard lock(mutex_);
    const pf::Value* existing = accounts_.find(name);
    if (operation == "QuerySubAccountByName") {
        pf::Value sub = existing ? *existing : pf::Value("");
        return {200, pf::toJSONString(pf::Value::dict({{"statusCode", pf::Value("000000")}, {"SubAccount", sub}}))};
    }
    if (existing) return status("111150", "sub-account exists");
    pf::Value sub = pf::Value::dict({{"subAccountSid", pf::Value(randomHex(16))},
                                     {"subToken", pf::Value(randomHex(16))},
                                     {"dateCreated", pf::Value(stamp)},
                                     {"voipAccount", pf::Value("8" + randomDigits(13))},
                                     {"voipPwd", pf::Value(randomHex(4))}});
    accounts_.set(name, sub);
    return {200, pf::toJSONString(pf::Value::dict({{"statusCode", pf::Value("000000")}, {"SubAccount", sub}}))};
}

}  // namespace peers
