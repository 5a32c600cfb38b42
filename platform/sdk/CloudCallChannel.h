// The library's event channel to the call service: once signed in (and when
// the device enables it), the library long-polls the service over HTTPS for
// its sub-account's events (an incoming call, a call's status) with the
// sub-account's credentials, hands each event to the delegate on the main
// loop, and forwards the call manager's requests (accept, reject, release,
// DTMF) to the service.
//
//   GET  <callService.base>/SubAccounts/{voipAccount}/events?after={seq}
//   POST <callService.base>/SubAccounts/{voipAccount}/calls/{callid}/{operation}
// with "Authorization: Basic <voipAccount:voipPwd>"; events come as
//   {"events": [{"seq", "kind": "incoming", "callid", "caller", "phone",
//                "name", "callType"} | {"seq", "kind": "callEvent", "callid",
//                "status", "reason"}], "last"}
// where "last" is the newest sequence the service has given out.
//
// Where it has read up to is kept per account in the user defaults, so a new
// launch or sign-in reads on from there. A service that has started over
// (its "last" below that mark) is read from its beginning again. A call that
// has ended (released or failed by an event, released or rejected here) acts
// no more: its later events, and earlier ones that come in the same answer as
// its end, are not handed on.
#pragma once

#include <memory>
#include <set>
#include <string>

namespace pf {

class HTTPRequestOperationManager;
class HTTPRequestOperation;
class Value;

class CloudCallChannel : public std::enable_shared_from_this<CloudCallChannel> {
public:
    CloudCallChannel(std::string account, std::string password);
    ~CloudCallChannel();

    // Starts polling (main thread); an account that is not a plain account
    // name opens nothing.
    void start();
    void stop();
    bool isRunning() const { return running_; }
    // Events handed to the delegate so far.
    long lastSequence() const { return sequence_; }

private:
    void poll();
    void handle(const Value& answer);
    void setSequence(long sequence);
    void forward(const std::string& operation, const std::string& callid, const std::string& argument);
    std::string base() const;

    std::string account_;
    std::string authorization_;
    bool running_ = false;
    long sequence_ = 0;
    std::set<std::string> ended_;
    std::shared_ptr<HTTPRequestOperationManager> manager_;
    std::shared_ptr<HTTPRequestOperation> current_;
};

}  // namespace pf
