// Loopback stand-in of the cloud-communication service's REST interface over
// HTTPS: looking a sub-account up by its friendly name and creating one.
// It checks what the real service checks (the account in the path, the
// signature against the Authorization time stamp, the application
// identifier), keeps its sub-accounts in memory, records every request, and
// can be scripted to answer any request.
//
//   POST /2013-12-26/Accounts/{account}/QuerySubAccountByName?sig={SIG}
//   POST /2013-12-26/Accounts/{account}/SubAccounts?sig={SIG}
// with a JSON body {appId, friendlyName}; answers
//   {"statusCode":"000000","SubAccount":{subAccountSid, subToken, dateCreated, voipAccount, voipPwd}}
// and, for a name that has no sub-account yet, "SubAccount":"" (a text).
//
// It also plays the doctor who calls: a signed-in device keeps an event
// channel open (a long poll with its sub-account's credentials, checked
// against the sub-accounts kept here) and forwards its call-manager requests:
//
//   GET  /2013-12-26/SubAccounts/{voipAccount}/events?after={seq}
//   POST /2013-12-26/SubAccounts/{voipAccount}/calls/{callid}/{accept|reject|release|dtmf}
//        (Authorization: Basic voipAccount:voipPwd; body {"argument"})
//   POST /demo/calls   {"type": "voice"|"video", "name", "phone"}: calls the
//                      sub-account whose device polled last
//   POST /demo/hangup  the doctor hangs up the call in progress (status 11)
//
// An accept brings the call event of status 4; every call is recorded with
// what became of it (answered, released, rejected with its reason, the
// doctor's hang-up). A call that has ended is not given out again: its events
// are dropped, all but the doctor's hang-up. An events answer carries "last",
// the newest sequence given out.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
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
        // How long an event poll is held open without events, in seconds;
        // 0 reads the setting callService.eventWait.
        double eventWait = 0;
    };
    // A call placed by the demo control, and what became of it.
    struct DemoCall {
        std::string callid;
        std::string account;  // the sub-account called
        bool video = false;
        std::string name, phone;
        std::string state;   // "ringing", "answered", "released", "rejected", "hungUp"
        int reason = 0;      // of a rejection
        std::string digits;  // DTMF sent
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

    // The demo controls, as the HTTP routes run them: place a call to the
    // sub-account that polled last (its call id, or empty when no device is
    // signed in), and hang up the call in progress (false when there is none).
    std::string placeCall(bool video, const std::string& name, const std::string& phone);
    bool hangUp();
    std::vector<DemoCall> calls() const;
    // The sub-account whose device polled last; empty before any poll.
    std::string connectedAccount() const;

private:
    Answer handle(const Request& request, const std::string& accountInPath, const std::string& operation);
    bool checkDevice(const std::string& account, const std::string& authorization) const;  // under mutex_
    void pushEvent(const std::string& account, pf::Value event);                           // under mutex_
    void forgetCall(const std::string& account, const std::string& callid);                // under mutex_
    Answer poll(const std::string& account, long after);
    Answer callRequest(const std::string& account, const std::string& callid, const std::string& operation,
                       const std::string& body);

    Options options_;
    struct Server;
    std::unique_ptr<Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    Script script_;
    pf::Dict accounts_;  // friendly name -> sub-account
    std::condition_variable eventsChanged_;
    bool stopping_ = false;
    long sequence_ = 0;
    std::map<std::string, std::vector<pf::Value>> events_;  // voipAccount -> its events
    std::string lastPolled_;
    std::vector<DemoCall> calls_;
};

}  // namespace peers
