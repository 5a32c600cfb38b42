#include "platform/sdk/CloudCallDevice.h"

#include "platform/device/CallJournal.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"

namespace pf {

namespace {
constexpr const char* kComponent = "CloudCallDevice";
}

CloudCallDevice& CloudCallDevice::sharedInstance() {
    static CloudCallDevice* device = [] {
        auto* made = new CloudCallDevice;
        SharedState::registerReset([made] { made->reset(); });
        return made;
    }();
    return *device;
}

void CloudCallDevice::setDelegate(std::weak_ptr<CloudCallDeviceDelegate> delegate) {
    bool set = !delegate.expired();
    {
        std::lock_guard lock(mutex_);
        delegate_ = std::move(delegate);
    }
    CallJournal::shared().record(kComponent, "setDelegate", Value::dict({{"delegate", Value(set)}}));
}

std::shared_ptr<CloudCallDeviceDelegate> CloudCallDevice::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void CloudCallDevice::applicationDidRegisterForRemoteNotificationsWithDeviceToken(const Bytes& deviceToken) {
    {
        std::lock_guard lock(mutex_);
        deviceToken_ = deviceToken;
    }
    CallJournal::shared().record(kComponent, "didRegisterForRemoteNotificationsWithDeviceToken",
                                 Value::dict({{"token", Value(deviceToken)}}));
}

Bytes CloudCallDevice::deviceToken() const {
    std::lock_guard lock(mutex_);
    return deviceToken_;
}

void CloudCallDevice::login(const CloudCallLoginInfo& info, LoginCompletion completion) {
    CallJournal::shared().record(kComponent, "login",
                                 Value::dict({{"username", Value(info.username)},
                                              {"appKey", Value(info.appKey)},
                                              {"authType", Value(info.authType)},
                                              {"mode", Value(info.mode)},
                                              {"hasPassword", Value(!info.userPassword.empty())}}));
    CloudCallError error;
    {
        std::lock_guard lock(mutex_);
        lastLogin_ = info;
        error.errorCode = loginErrorCode_;
        if (error.succeeded()) signedInAccount_ = info.username;
        else {
            signedInAccount_.clear();
            error.errorDescription = "login failed";
        }
    }
    RunLoop::main().post([this, error, completion = std::move(completion)] {
        if (completion) completion(error);
        if (auto d = delegate()) d->onConnected(error);
    });
}

void CloudCallDevice::setLoginErrorCode(int code) {
    std::lock_guard lock(mutex_);
    loginErrorCode_ = code;
}

std::string CloudCallDevice::signedInAccount() const {
    std::lock_guard lock(mutex_);
    return signedInAccount_;
}

CloudCallLoginInfo CloudCallDevice::lastLoginInfo() const {
    std::lock_guard lock(mutex_);
    return lastLogin_;
}

void CloudCallDevice::reset() {
    std::lock_guard lock(mutex_);
    delegate_.reset();
    deviceToken_.clear();
    loginErrorCode_ = 200;
    signedInAccount_.clear();
    lastLogin_ = {};
}

}  // namespace pf
