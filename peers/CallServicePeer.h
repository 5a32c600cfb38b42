// Loopback stand-in of the cloud-communication service's REST interface over
// HTTPS: looking a sub-account up by its friendly name and creating one.
// It checks what the real service checks (the account in the path, the
// signature against the Authorization time stamp, the application
// identifier), keeps its sub-accounts in memory, records every request, and
// can be scripted to answer anything else.
//
//   POST /2013-12-26/Accounts/{account}/QuerySubAccountByName?sig={SIG}
//   POST /2013-12-26/Accounts/{account}/SubAccounts?sig={SIG}
// with a JSON body {appId, friendlyName}; answers
//   {"statusCode":"000000","SubAccount":{subAccountSid, subToken, dateCreated, voipAccount, voipPwd}}
// and, for a name that has no sub-account yet, "SubAccount":"" (a text).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Value.h"

namespace peers {

class CallServicePeer {
public:
    struct Options {
        // Certificate chain and key the server presents.
        std::string certFile;
        std::string keyFile;
        // The service account; empty ones are read from the settings
        // callService.accountSid, callService.authToken, callService.appId.
        std::string accountSid;
        std::string authToken;
        std::string appId;
    };
    struct Request {
        std::string method;
        std::string path;  // without the query
        std::string sig;   // the query's sig
        pf::Dict headers;  // Content-Type, Authorization, Accept as sent
        std::string body;
    };
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json;charset=utf-8";
    };
    // Answers a request in place of the service; nullopt lets the service
    // answer.
    using Script = std::function<std::optional<Answer>(const Request&)>;

    // The loopback certificate signed by the test CA, and the account of the
    // settings.
    static Options defaultOptions();

    explicit CallServicePeer(Options options = defaultOptions());
    ~CallServicePeer();
    CallServicePeer(const CallServicePeer&) = delete;
    CallServicePeer& operator=(const CallServicePeer&) = delete;

    // Listens on 127.0.0.1 (a free port when 0); false when it cannot.
    bool start(int port = 0);
    void stop();
    int port() const { return port_; }
    // "https://127.0.0.1:<port>/2013-12-26"
    std::string baseURL() const;

    std::vector<Request> requests() const;
    void setScript(Script script);
    void addSubAccount(const std::string& friendlyName, const pf::Value& subAccount);
    pf::Value subAccountNamed(const std::string& friendlyName) const;

private:
    Answer handle(const Request& request, const std::string& accountInPath, const std::string& operation);

    Options options_;
    struct Server;
    std::unique_ptr<Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    Script script_;
    pf::Dict accounts_;  // friendly name -> sub-account
};

}  // namespace peers
