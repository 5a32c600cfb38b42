/*
 * Holds the sign-in state, the delegate and the optional event channel behind one mutex. login
 * decides the outcome at once from the scripted code, but tells the caller and the delegate later
 * on the main loop. A newly made channel starts only after both have heard of the sign-in, and its
 * events come back through report. Callbacks and channel stops run with the mutex released,
 * because it is not recursive and they may call into this object again.
 */
#include "platform/sdk/CloudCallDevice.h"

#include "platform/device/CallJournal.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"
#include "platform/sdk/CloudCallChannel.h"

namespace pf {

namespace {
constexpr const char* kDeviceComponent = "CloudCallDevice";

// Any code besides 200 and 100 counts as failed, so 401 gives 2.
unsigned connectionStateOf(int code) {
    if (code == 200) return 0;
    if (code == 100) return 1;
    return 2;
}
}  // namespace

CloudCallDevice& CloudCallDevice::sharedInstance() {
    static CloudCallDevice* device = [] {
        auto* made = new CloudCallDevice;
        SharedState::registerReset([made] { made->reset(); });
        return made;
    }();
    return *device;
}

void CloudCallDevice::setDelegate(std::weak_ptr<CloudCallDeviceDelegate> delegate) {
    // Read before the pointer is moved away; the journal notes only whether a delegate was given.
    bool set = !delegate.expired();
    {
        std::lock_guard lock(mutex_);
        delegate_ = std::move(delegate);
    }
    CallJournal::shared().record(kDeviceComponent, "setDelegate", Value::dict({{"delegate", Value(set)}}));
}

std::shared_ptr<CloudCallDeviceDelegate> CloudCallDevice::delegate() const {
    std::lock_guard lock(mutex_);
    // The result is null once the delegate is gone, since the device does not own it.
    return delegate_.lock();
}

void CloudCallDevice::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const Bytes& deviceToken) {
    {
        std::lock_guard lock(mutex_);
        deviceToken_ = deviceToken;
    }
    CallJournal::shared().record(kDeviceComponent, "didRegisterForRemoteNotificationsWithDeviceToken",
                                 Value::dict({{"token", Value(deviceToken)}}));
}

Bytes CloudCallDevice::deviceToken() const {
    std::lock_guard lock(mutex_);
    return deviceToken_;
}

void CloudCallDevice::login(const CloudCallLoginInfo& info, LoginCompletion completion) {
    CallJournal::shared().record(kDeviceComponent, "login",
                                 Value::dict({{"username", Value(info.username)},
                                              {"appKey", Value(info.appKey)},
                                              {"authType", Value(info.authType)},
                                              {"mode", Value(info.mode)},
                                              {"hasPassword", Value(!info.userPassword.empty())}}));
    CloudCallError error;
    std::shared_ptr<CloudCallChannel> oldChannel, newChannel;
    {
        std::lock_guard lock(mutex_);
        // Kept for failed sign-ins as well, so lastLoginInfo shows the latest attempt rather than
        // the latest success.
        lastLogin_ = info;
        error.errorCode = loginErrorCode_;
        // Taken out on failure too: a failed sign-in also ends the previous account's channel and
        // clears the account below.
        oldChannel = std::move(channel_);
        if (error.succeeded()) {
            signedInAccount_ = info.username;
            if (channelEnabled_)
                channel_ = newChannel = std::make_shared<CloudCallChannel>(info.username, info.userPassword);
        } else {
            signedInAccount_.clear();
            error.errorDescription = "login failed";
        }
    }
    // Stopped now rather than in the posted block, because stop clears the call manager's forward
    // hook, which the new channel sets when it starts.
    if (oldChannel) oldChannel->stop();
    RunLoop::main().post([this, error, newChannel, completion = std::move(completion)] {
        if (completion) completion(error);
        // The delegate is looked up when the block runs, so one set after login was called, even
        // by the completion, still hears the state.
        if (auto d = delegate())
            d->onConnectState(connectionStateOf(error.errorCode),
                              CloudCallErrorObject::errorWithCode(error.errorCode, error.errorDescription));
        // Last, so the delegate has heard the connection state before the channel can bring a
        // call.
        if (newChannel) newChannel->start();
    });
}

void CloudCallDevice::getPersonInfo(PersonInfoCompletion completion) {
    CallJournal::shared().record(kDeviceComponent, "getPersonInfo", {});
    CloudCallError error;
    CloudCallPersonInfo info;
    {
        // Code and information are copied together at the time of the request; a later
        // setPersonInfoAnswer does not change this answer.
        std::lock_guard lock(mutex_);
        error.errorCode = personInfoCode_;
        info = personInfo_;
    }
    RunLoop::main().post([error, info, completion = std::move(completion)] {
        if (completion) completion(error, info);
    });
}

void CloudCallDevice::setLoginErrorCode(int code) {
    std::lock_guard lock(mutex_);
    loginErrorCode_ = code;
}

void CloudCallDevice::setPersonInfoAnswer(int code, CloudCallPersonInfo info) {
    std::lock_guard lock(mutex_);
    personInfoCode_ = code;
    personInfo_ = std::move(info);
}

std::string CloudCallDevice::signedInAccount() const {
    std::lock_guard lock(mutex_);
    return signedInAccount_;
}

CloudCallLoginInfo CloudCallDevice::lastLoginInfo() const {
    std::lock_guard lock(mutex_);
    return lastLogin_;
}

bool CloudCallDevice::report(const std::function<void(CloudCallDeviceDelegate&)>& deliver) {
    std::shared_ptr<CloudCallDeviceDelegate> d;
    {
        std::lock_guard lock(mutex_);
        if (signedInAccount_.empty()) return false;
        // The strong pointer keeps the delegate alive until deliver returns, even if its owner
        // lets go of it meanwhile.
        d = delegate_.lock();
    }
    if (!d) return false;
    deliver(*d);
    return true;
}

void CloudCallDevice::setEventChannelEnabled(bool on) {
    std::lock_guard lock(mutex_);
    // Read at the next sign-in: switching it neither opens a channel for the present account nor
    // closes one that is open.
    channelEnabled_ = on;
}

std::shared_ptr<CloudCallChannel> CloudCallDevice::channel() const {
    std::lock_guard lock(mutex_);
    return channel_;
}

void CloudCallDevice::reset() {
    std::shared_ptr<CloudCallChannel> channel;
    {
        std::lock_guard lock(mutex_);
        delegate_.reset();
        deviceToken_.clear();
        loginErrorCode_ = 200;
        personInfoCode_ = 200;
        personInfo_ = {};
        signedInAccount_.clear();
        lastLogin_ = {};
        channelEnabled_ = false;
        channel = std::move(channel_);
    }
    // The channel stops before the call manager is reset, and outside the lock like the stop in
    // login.
    if (channel) channel->stop();
    callManager_.reset();
}

}  // namespace pf
