/*
 * Holds the registration state and hands the push service's answers to the application's handlers.
 * State changes under the mutex and is journaled after its release, so a journal observer may
 * query the registry. An answer is accepted only once a registration call has been made, and its
 * handler is copied under the lock and run later from the main loop.
 */
#include "platform/device/PushRegistry.h"

#include "platform/device/CallJournal.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {
constexpr const char* kComponent = "PushRegistry";
}

PushRegistry& PushRegistry::shared() {
    static PushRegistry* registry = new PushRegistry;
    return *registry;
}

void PushRegistry::registerUserNotificationSettings(unsigned types, const Value& categories) {
    {
        std::lock_guard lock(mutex_);
        // Only set aside: enabledTypes() does not change until registerForRemoteNotifications.
        // Badge and alert (1 | 4 = 5) still read as 0 before that call.
        settingsTypes_ = types;
    }
    CallJournal::shared().record(kComponent, "registerUserNotificationSettings",
                                 Value::dict({{"types", Value(types)}, {"categories", categories}}));
}

void PushRegistry::registerForRemoteNotifications() {
    {
        std::lock_guard lock(mutex_);
        registered_ = true;
        // Takes the types set aside so far; without earlier settings the application is registered
        // with TypeNone.
        types_ = settingsTypes_;
    }
    CallJournal::shared().record(kComponent, "registerForRemoteNotifications");
}

void PushRegistry::registerForRemoteNotificationTypes(unsigned types) {
    {
        std::lock_guard lock(mutex_);
        registered_ = true;
        // Leaves settingsTypes_ alone, so a later registerForRemoteNotifications replaces these
        // types with those from the settings.
        types_ = types;
    }
    CallJournal::shared().record(kComponent, "registerForRemoteNotificationTypes", Value::dict({{"types", Value(types)}}));
}

unsigned PushRegistry::enabledTypes() const {
    std::lock_guard lock(mutex_);
    return types_;
}

bool PushRegistry::isRegisteredForRemoteNotifications() const {
    std::lock_guard lock(mutex_);
    return registered_;
}

void PushRegistry::setHandlers(TokenHandler onToken, FailureHandler onFailure) {
    std::lock_guard lock(mutex_);
    onToken_ = std::move(onToken);
    onFailure_ = std::move(onFailure);
}

bool PushRegistry::deliverDeviceToken(const Bytes& deviceToken) {
    TokenHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (!registered_) return false;
        handler = onToken_;
    }
    CallJournal::shared().record(kComponent, "deliverDeviceToken", Value::dict({{"token", Value(deviceToken)}}));
    if (handler) RunLoop::main().post([handler, deviceToken] { handler(deviceToken); });
    // True means the application was registered, even if no handler was set to hear the token.
    return true;
}

// A failure leaves registered_ set, so a token can still be delivered afterwards.
bool PushRegistry::failRegistration(const std::string& error) {
    FailureHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (!registered_) return false;
        handler = onFailure_;
    }
    CallJournal::shared().record(kComponent, "failRegistration", Value::dict({{"error", Value(error)}}));
    if (handler) RunLoop::main().post([handler, error] { handler(error); });
    return true;
}

// Answers already posted carry their own copy of the handler and still run after this.
void PushRegistry::reset() {
    std::lock_guard lock(mutex_);
    settingsTypes_ = types_ = TypeNone;
    registered_ = false;
    onToken_ = nullptr;
    onFailure_ = nullptr;
}

}  // namespace pf
