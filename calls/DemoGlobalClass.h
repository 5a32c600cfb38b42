// The messaging layer's process-wide state: the call-busy flag, the network
// type and to-do flags that the messaging delegate object raises, the
// messaging user's profile and the message-alert settings.
//
// Persisted properties write through to user defaults (and synchronise) on
// every set and read the store anew on every get; the five profile keys are
// formed with the current userName ("%@_nickName", ...). A nil text removes
// its key. userPassword lives in the secure store under its key name, never
// in user defaults. On creation "AppConfig.plist" is copied from the
// resources into Documents when it is missing there, and read from there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

namespace pf {
class UIImage;
}

namespace qv {

class DemoGlobalClass : public pf::NSObject {
    PF_CLASS(DemoGlobalClass, pf::NSObject)
public:
    DemoGlobalClass();
    // Made on first use; forgotten by the shared-state reset (tests).
    static std::shared_ptr<DemoGlobalClass> sharedInstance();

    void readAppConfig();
    // "AppKey" and "AppToken" of the configuration; each read logs the value
    // masked.
    pf::Value appKey() const;
    pf::Value appToken() const;

    std::string getOtherNameWithPhone(const std::string& phone) const;
    std::shared_ptr<pf::UIImage> getOtherImageWithPhone(const std::string& phone) const;

    // Persisted.
    std::uint64_t loginAuthType() const;
    void setLoginAuthType(std::uint64_t type);
    pf::Value userName() const;
    void setUserName(const pf::Value& name);
    pf::Value userPassword() const;
    void setUserPassword(const pf::Value& password);
    pf::Value nickName() const;
    void setNickName(const pf::Value& name);
    std::int64_t sex() const;
    void setSex(std::int64_t sex);
    pf::Value sign() const;
    void setSign(const pf::Value& sign);
    std::uint64_t dataVersion() const;
    void setDataVersion(std::uint64_t version);
    pf::Value birth() const;
    void setBirth(const pf::Value& birth);
    // The messaging server's profile, its version with its four values, in
    // one user-defaults batch: a process killed meanwhile leaves the profile
    // before or after, never a new version over the old values (which would
    // never be fetched again).
    void setProfile(std::uint64_t version, const pf::Value& birth, const pf::Value& nickName, std::int64_t sex,
                    const pf::Value& sign);
    bool isMessageSound() const;
    void setIsMessageSound(bool on);
    bool isMessageShake() const;
    void setIsMessageShake(bool on);
    bool isPlayEar() const;
    void setIsPlayEar(bool on);

    // In memory.
    bool isCallBusy() const { return isCallBusy_; }
    void setIsCallBusy(bool busy) { isCallBusy_ = busy; }
    std::int64_t netType() const { return netType_; }
    void setNetType(std::int64_t t) { netType_ = t; }
    bool isNeedSetData() const { return isNeedSetData_; }
    void setIsNeedSetData(bool on) { isNeedSetData_ = on; }
    bool isNeedUpdate() const { return isNeedUpdate_; }
    void setIsNeedUpdate(bool on) { isNeedUpdate_ = on; }
    pf::Value curinterphoneid;
    pf::Value receiveData;
    bool isAutoLogin = false, isLogin = false, isHiddenLoginError = false;

    // The per-user key for a suffix ("_nickName" → "<userName>_nickName").
    std::string userKey(const char* suffix) const;

private:
    void setText(const pf::Value& value, const std::string& key);

    bool isCallBusy_ = false;
    std::int64_t netType_ = 0;
    bool isNeedSetData_ = false, isNeedUpdate_ = false;
    pf::Value mainAccontDictionary_ = pf::Value::dict();
    pf::Value allSessions_ = pf::Value::dict();
    pf::Value interphoneArray_ = pf::Value::array();
    pf::Value appinfoDic_;
};

}  // namespace qv
