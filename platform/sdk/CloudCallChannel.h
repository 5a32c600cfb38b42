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
//                "status", "reason"}]}
#pragma once

#include <memory>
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
    void forward(const std::string& operation, const std::string& callid, const std::string& argument);
    std::string base() const;

    std::string account_;
    std::string authorization_;
    bool running_ = false;
    long sequence_ = 0;
    std::shared_ptr<HTTPRequestOperationManager> manager_;
    std::shared_ptr<HTTPRequestOperation> current_;
};

}  // namespace pf
