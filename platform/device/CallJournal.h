// The journal of calls made to the stand-ins of the phone's services and the
// vendors' libraries. Every stand-in of platform/device and platform/sdk
// records each call it receives here, in one sequence, so that tests (and the
// simulator) can see what the application asked of them and in which order.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace pf {

struct CallRecord {
    std::string component;  // "WeChatSDK", "PushRegistry", ...
    std::string call;       // "registerApp", "registerForRemoteNotifications", ...
    Value args;             // dictionary of the arguments that matter
};

class CallJournal {
public:
    static CallJournal& shared();

    void record(std::string component, std::string call, Value args = {});
    // Called after each record, on the recording thread (a test that looks at
    // the rest of the application at the moment of each call); none by default.
    void setObserver(std::function<void(const CallRecord&)> observer);
    std::vector<CallRecord> entries() const;
    std::vector<CallRecord> entries(std::string_view component) const;
    // "Component.call" of every entry, in order: the shape most tests compare.
    std::vector<std::string> calls() const;
    std::vector<std::string> calls(std::string_view component) const;
    // The last entry of that component and call; nullptr-like (empty
    // component) when there is none.
    CallRecord last(std::string_view component, std::string_view call) const;
    // Forgets the entries and the observer.
    void clear();

private:
    CallJournal() = default;
    mutable std::mutex mutex_;
    std::vector<CallRecord> entries_;
    std::function<void(const CallRecord&)> observer_;
};

}  // namespace pf
