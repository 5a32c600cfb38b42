// Stand-in of the cloud-communication library's device object: one shared
// object with a delegate that receives the library's reports, the hand-over
// of the push device token, the sign-in with a sub-account, the call manager
// (CloudCallManager.h) and the person-information request. Calls are
// recorded in the CallJournal ("CloudCallDevice"); the password never is.
//
// A sign-in completes on the main run loop with error code 200 (success)
// unless a test has scripted another code with setLoginErrorCode; the
// delegate then hears the connection state of that code (200 → 0 connected,
// 100 → 1 connecting, any other → 2 failed, with the error). Every other
// report reaches the delegate only while the library is signed in: tests
// and the event channel (CloudCallChannel.h) hand them over with report().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"
#include "platform/sdk/CloudCallManager.h"
#include "platform/sdk/CloudCallObjects.h"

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

// The messaging user's person information.
struct CloudCallPersonInfo {
    std::uint64_t version = 0;
    std::string birth;
    std::string nickName;
    int sex = 0;
    std::string sign;
};

// The object the library reports to; arguments in the library's order.
// Every report has a default that does what the library does without a
// delegate method.
class CloudCallDeviceDelegate {
public:
    virtual ~CloudCallDeviceDelegate() = default;
    virtual void onReachabilityChanged(long state) {}
    // state 0 connected, 1 connecting, 2 failed.
    virtual void onConnectState(unsigned state, const std::shared_ptr<CloudCallErrorObject>& error) {}
    virtual void onServicePersonVersion(std::uint64_t version) {}
    virtual void onSoftVersion(const std::string& version, long mode) {}
    virtual void onReceiveMessage(const std::shared_ptr<CloudCallMessage>& message) {}
    virtual void onReceiveDeskMessage(const std::shared_ptr<CloudCallMessage>& message) {}
    virtual void onReceiveOfflineMessage(const std::shared_ptr<CloudCallMessage>& message) {}
    virtual void onOfflineMessageCount(unsigned long count) {}
    // How many offline messages to fetch; -1 all.
    virtual long onGetOfflineMessage() { return -1; }
    virtual void onReceiveOfflineCompletion(bool completed) {}
    virtual void onRecordingAmplitude(double amplitude) {}
    virtual void onReceiveGroupNoticeMessage(const std::shared_ptr<CloudCallGroupNotice>& notice) {}
    // Answers nil (no value) or a text.
    virtual std::optional<std::string> onIncomingCallReceived(const std::string& callid, const std::string& caller,
                                                              const std::string& callerphone,
                                                              const std::string& callername, unsigned callType) {
        return std::nullopt;
    }
    virtual void onCallEvents(const std::shared_ptr<CloudCallVoIPCall>& call) {}
    virtual void onReceiveDtmf(const std::string& source, const std::string& digit) {}
    virtual void onRemoteVideoRatioChanged(const std::string& callid, const std::string& voip, bool isConference,
                                           int width, int height) {}
};

class CloudCallChannel;

class CloudCallDevice {
public:
    static CloudCallDevice& sharedInstance();

    void setDelegate(std::weak_ptr<CloudCallDeviceDelegate> delegate);
    std::shared_ptr<CloudCallDeviceDelegate> delegate() const;

    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const Bytes& deviceToken);
    Bytes deviceToken() const;

    using LoginCompletion = std::function<void(const CloudCallError& error)>;
    void login(const CloudCallLoginInfo& info, LoginCompletion completion);

    CloudCallManager& callManager() { return callManager_; }

    // The messaging user's person information; completes on the main loop
    // with error code 200 and the scripted information, or the scripted code.
    using PersonInfoCompletion = std::function<void(const CloudCallError& error, const CloudCallPersonInfo& info)>;
    void getPersonInfo(PersonInfoCompletion completion);

    // Test and channel side.
    void setLoginErrorCode(int code);
    void setPersonInfoAnswer(int code, CloudCallPersonInfo info);
    // The account the library is signed in with; empty when it is not.
    std::string signedInAccount() const;
    CloudCallLoginInfo lastLoginInfo() const;
    // Runs one report on the delegate, on the calling (main) thread; false
    // (and nothing done) when the library is not signed in or has no
    // delegate.
    bool report(const std::function<void(CloudCallDeviceDelegate&)>& deliver);
    // After a successful sign-in, opens the event channel to the call
    // service (off unless enabled: the demo application enables it).
    void setEventChannelEnabled(bool on);
    std::shared_ptr<CloudCallChannel> channel() const;
    void reset();

private:
    CloudCallDevice() = default;
    mutable std::mutex mutex_;
    std::weak_ptr<CloudCallDeviceDelegate> delegate_;
    Bytes deviceToken_;
    int loginErrorCode_ = 200;
    int personInfoCode_ = 200;
    CloudCallPersonInfo personInfo_;
    std::string signedInAccount_;
    CloudCallLoginInfo lastLogin_;
    bool channelEnabled_ = false;
    std::shared_ptr<CloudCallChannel> channel_;
    CloudCallManager callManager_;
};

}  // namespace pf
