// Registration for remote notifications: the two paths of the phone (user
// notification settings then registration from system 8.0 on, one call with
// the types before it), and the push service's answer, a device token as
// bytes or a failure, handed to the application on the main run loop.
// Tests and the simulator play the push service with deliverDeviceToken and
// failRegistration.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

class PushRegistry {
public:
    enum Type : unsigned { TypeNone = 0, TypeBadge = 1u << 0, TypeSound = 1u << 1, TypeAlert = 1u << 2 };

    static PushRegistry& shared();

    // System 8.0 and later.
    void registerUserNotificationSettings(unsigned types, const Value& categories = {});
    void registerForRemoteNotifications();
    // Before system 8.0.
    void registerForRemoteNotificationTypes(unsigned types);

    // Types registered by either path; TypeNone before any registration.
    unsigned enabledTypes() const;
    bool isRegisteredForRemoteNotifications() const;

    // Receivers of the push service's answer (the application's delegate
    // callbacks, wired by whoever runs the application).
    using TokenHandler = std::function<void(const Bytes& deviceToken)>;
    using FailureHandler = std::function<void(const std::string& error)>;
    void setHandlers(TokenHandler onToken, FailureHandler onFailure);

    // The push service answers a registration. Posted to the main run loop;
    // false (and nothing posted) when the application has not registered.
    bool deliverDeviceToken(const Bytes& deviceToken);
    bool failRegistration(const std::string& error);

    // Forgets registrations and handlers (between tests).
    void reset();

private:
    PushRegistry() = default;
    mutable std::mutex mutex_;
    unsigned settingsTypes_ = TypeNone;
    unsigned types_ = TypeNone;
    bool registered_ = false;
    TokenHandler onToken_;
    FailureHandler onFailure_;
};

}  // namespace pf
