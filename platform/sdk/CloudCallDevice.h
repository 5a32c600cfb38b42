// Stand-in of the cloud-communication library's device object: one shared
// object with a delegate that receives the library's reports, the hand-over
// of the push device token, and the sign-in with a sub-account. Calls are
// recorded in the CallJournal ("CloudCallDevice"); the password never is.
//
// A sign-in completes on the main run loop with error code 200 (success)
// unless a test has scripted another code with setLoginErrorCode; the
// delegate hears onConnected with the same error.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

struct CloudCallLoginInfo {
    std::string username;
    std::string userPassword;
    std::string appKey;
    std::string appToken;
    int authType = 1;
    int mode = 1;
};

struct CloudCallError {
    int errorCode = 200;
    std::string errorDescription;
    bool succeeded() const { return errorCode == 200; }
};

// The object the library reports to. Later reports (messages, calls) are
// added as the messaging layer needs them.
class CloudCallDeviceDelegate {
public:
    virtual ~CloudCallDeviceDelegate() = default;
    virtual void onConnected(const CloudCallError& error) {}
};

class CloudCallDevice {
public:
    static CloudCallDevice& sharedInstance();

    void setDelegate(std::weak_ptr<CloudCallDeviceDelegate> delegate);
    std::shared_ptr<CloudCallDeviceDelegate> delegate() const;

    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const Bytes& deviceToken);
    Bytes deviceToken() const;

    using LoginCompletion = std::function<void(const CloudCallError& error)>;
    void login(const CloudCallLoginInfo& info, LoginCompletion completion);

    // Test side.
    void setLoginErrorCode(int code);
    // The account the library is signed in with; empty when it is not.
    std::string signedInAccount() const;
    CloudCallLoginInfo lastLoginInfo() const;

private:
    // Forgets the delegate, the sign-in and the scripted code; the device's
    // reset (SharedState).
    void reset();
    CloudCallDevice() = default;
    mutable std::mutex mutex_;
    std::weak_ptr<CloudCallDeviceDelegate> delegate_;
    Bytes deviceToken_;
    int loginErrorCode_ = 200;
    std::string signedInAccount_;
    CloudCallLoginInfo lastLogin_;
};

}  // namespace pf
