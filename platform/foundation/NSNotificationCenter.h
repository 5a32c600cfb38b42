// The default notification centre: observers by name and optional object,
// synchronous posting with a userInfo dictionary, removal of one name or all.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

namespace pf {

struct NSNotification {
    std::string name;
    Value object;
    Value userInfo;
};

class NSNotificationCenter {
public:
    using Handler = std::function<void(const NSNotification&)>;

    static NSNotificationCenter& defaultCenter();

    // Registers observer for name (empty: every name), optionally only for
    // posts whose object equals `object`. The observer is identified by its
    // address for removal; the handler is called on the posting thread.
    void addObserver(const void* observer, const std::string& name, Handler handler, const Value& object = {});
    void removeObserver(const void* observer);
    // Removes the observer's registrations for name (empty: for every name).
    void removeObserver(const void* observer, const std::string& name);
    void postNotificationName(const std::string& name, const Value& object = {}, const Value& userInfo = {});

private:
    // Drops every observer; registered as the centre's reset (SharedState).
    void reset();
    NSNotificationCenter();
    struct Impl;
    Impl* impl_;
};

}  // namespace pf
