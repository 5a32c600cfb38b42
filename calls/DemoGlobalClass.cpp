/*
 * Puts three sources of state behind one shared object: a configuration dictionary loaded by the
 * constructor, user defaults for settings and profile, and the secure store for the password. The
 * single setters for user defaults go through writeThrough, while setProfile hands its five pairs
 * to the store as one batch. Profile keys are built from the stored userName during each call, so
 * the name has to be set before profile values are read or written.
 */
#include "calls/DemoGlobalClass.h"

#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedState.h"
#include "platform/foundation/Text.h"
#include "platform/ui/UIImage.h"

namespace qv {

namespace {

constexpr const char* kConfigName = "AppConfig.plist";
constexpr std::string_view kSecretService = "messaging user";
constexpr std::string_view kPasswordKey = "UserDefault_UserPwd";

// Guards the holder returned by instance(): sharedInstance and the reset callback both take it. As
// a function-local static it is built on first use, so a call during static initialisation finds
// it ready.
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
// The returned holder may be empty, and sharedInstance calls this with instanceMutex held. The
// holder is made with new and not deleted, so it is still there for the reset callback however
// late that runs. The callback is registered once, as part of the static's initialisation.
std::shared_ptr<DemoGlobalClass>& instance() {
    static auto* p = [] {
        auto* made = new std::shared_ptr<DemoGlobalClass>;
        // Forgets the shared instance (between tests).
        pf::SharedState::registerReset([made] {
            // Only the holder's own reference is dropped. An object still held elsewhere lives on,
            // and the next sharedInstance makes a new one, which reads the configuration again.
            std::lock_guard lock(instanceMutex());
            made->reset();
        });
        return made;
    }();
    return *p;
}

pf::NSUserDefaults& store() { return pf::NSUserDefaults::standardUserDefaults(); }

// Nil removes the key instead of storing a nil, so boolOr gives its default again on a later read.
void writeThrough(const pf::Value& value, const std::string& key) {
    if (value.isNil()) store().removeObjectForKey(key);
    else store().setObject(value, key);
    store().synchronize();
}

// Texts are kept as texts; nil stays nil (its key removed).
pf::Value asText(const pf::Value& value) { return value.isNil() ? value : pf::Value(value.stringValue()); }

// Keeps an absent key apart from a stored false: with absent = true, a key never written reads as
// true, and one written as false reads as false.
bool boolOr(const char* key, bool absent) {
    pf::Value v = store().objectForKey(key);
    return v.isNil() ? absent : v.boolValue();
}

// Enough of a value to recognise it in a log, never the whole of it.
std::string masked(const pf::Value& value) {
    if (value.isNil()) return "(null)";
    std::string text = value.stringValue();
    // A text of 12 bytes shows its first 4 followed by 8 stars; one of 8 bytes or fewer is all
    // stars, because 4 shown bytes would give away half of it or more.
    const std::size_t shown = text.size() > 8 ? 4 : 0;
    return text.substr(0, shown) + std::string(text.size() - shown, '*');
}

}  // namespace

DemoGlobalClass::DemoGlobalClass() { readAppConfig(); }

std::shared_ptr<DemoGlobalClass> DemoGlobalClass::sharedInstance() {
    // The lock covers both the test and the creation, so two first callers on different threads
    // get the same object. The constructor runs under it and must not call sharedInstance, since
    // std::mutex is not recursive.
    std::lock_guard lock(instanceMutex());
    auto& p = instance();
    if (!p) p = std::make_shared<DemoGlobalClass>();
    return p;
}

void DemoGlobalClass::readAppConfig() {
    const std::string source = pf::resourcePath(kConfigName);
    const std::string target = pf::joinPath(pf::Home::documents(), kConfigName);
    // A file already in Documents is left as it is, even when the one in the resources differs.
    if (!pf::fileExists(target)) pf::copyItem(source, target);  // a failed copy leaves no file
    appinfoDic_ = pf::dictionaryWithContentsOfFile(target);
}

pf::Value DemoGlobalClass::appKey() const {
    pf::Value v = appinfoDic_["AppKey"];
    pf::logLine(pf::format("appconfig appkey=%@", masked(v)));
    return v;
}

pf::Value DemoGlobalClass::appToken() const {
    pf::Value v = appinfoDic_["AppToken"];
    pf::logLine(pf::format("appconfig apptoken=%@", masked(v)));
    return v;
}

std::string DemoGlobalClass::getOtherNameWithPhone(const std::string& phone) const {
    // Tested first, so that an empty phone is not matched against a customer service account that
    // reads as empty.
    if (phone.empty()) return "";
    if (phone == "10089") return "系统通知";
    if (phone == pf::Settings::shared().string("messaging.customerServiceAccount")) return "在线客服";
    return phone;
}

// Gives null for an id that does not begin with "g", so callers need a picture of their own for
// that case.
std::shared_ptr<pf::UIImage> DemoGlobalClass::getOtherImageWithPhone(const std::string& phone) const {
    if (pf::hasPrefix(phone, "g")) return pf::UIImage::imageNamed("group_head");
    return nullptr;
}

// Reads the name from the store each time: after setUserName the same call addresses the new
// user's keys, and the earlier user's values stay under theirs.
std::string DemoGlobalClass::userKey(const char* suffix) const { return pf::format("%@", userName()) + suffix; }

void DemoGlobalClass::setText(const pf::Value& value, const std::string& key) { writeThrough(asText(value), key); }

std::uint64_t DemoGlobalClass::loginAuthType() const {
    auto v = static_cast<std::uint64_t>(store().objectForKey("UserDefault_LoginAuthType").integerValue());
    // A stored 0 reads back as 1, so setLoginAuthType(0) has the same effect on readers as
    // setLoginAuthType(1); 2 stays 2.
    return v == 0 ? 1 : v;
}
void DemoGlobalClass::setLoginAuthType(std::uint64_t type) {
    writeThrough(pf::Value(static_cast<unsigned long long>(type)), "UserDefault_LoginAuthType");
}

pf::Value DemoGlobalClass::userName() const { return store().objectForKey("UserDefault_Username"); }
void DemoGlobalClass::setUserName(const pf::Value& name) { setText(name, "UserDefault_Username"); }

pf::Value DemoGlobalClass::userPassword() const {
    auto secret = pf::SecureStore::shared().get(kSecretService, kPasswordKey);
    // A missing entry becomes nil and not an empty text, so callers can test isNil.
    return secret ? pf::Value(*secret) : pf::Value();
}
void DemoGlobalClass::setUserPassword(const pf::Value& password) {
    if (password.isNil()) pf::SecureStore::shared().remove(kSecretService, kPasswordKey);
    else pf::SecureStore::shared().set(kSecretService, kPasswordKey, password.stringValue());
}

pf::Value DemoGlobalClass::nickName() const { return store().objectForKey(userKey("_nickName")); }
void DemoGlobalClass::setNickName(const pf::Value& name) { setText(name, userKey("_nickName")); }

std::int64_t DemoGlobalClass::sex() const { return store().objectForKey(userKey("_UserSex")).integerValue(); }
void DemoGlobalClass::setSex(std::int64_t sex) { writeThrough(pf::Value(sex), userKey("_UserSex")); }

pf::Value DemoGlobalClass::sign() const { return store().objectForKey(userKey("_UserSign")); }
void DemoGlobalClass::setSign(const pf::Value& sign) { setText(sign, userKey("_UserSign")); }

// onServicePersonVersion in DeviceDelegateHelper compares this with the server's version to decide
// whether the profile must be fetched.
std::uint64_t DemoGlobalClass::dataVersion() const {
    return static_cast<std::uint64_t>(store().objectForKey(userKey("_UserDataVer")).integerValue());
}
void DemoGlobalClass::setDataVersion(std::uint64_t version) {
    writeThrough(pf::Value(static_cast<unsigned long long>(version)), userKey("_UserDataVer"));
}

pf::Value DemoGlobalClass::birth() const { return store().objectForKey(userKey("_UserBirth")); }
void DemoGlobalClass::setBirth(const pf::Value& birth) { setText(birth, userKey("_UserBirth")); }

void DemoGlobalClass::setProfile(std::uint64_t version, const pf::Value& birth, const pf::Value& nickName,
                                 std::int64_t sex, const pf::Value& sign) {
    // These are the same keys that the single setters use, so the values are read back by the
    // ordinary getters. asText keeps a nil text nil here too.
    store().setValuesInBatch({{userKey("_UserDataVer"), pf::Value(static_cast<unsigned long long>(version))},
                              {userKey("_UserBirth"), asText(birth)},
                              {userKey("_nickName"), asText(nickName)},
                              {userKey("_UserSex"), pf::Value(sex)},
                              {userKey("_UserSign"), asText(sign)}});
}

// Sound and vibration are on until turned off, ear playback is off until turned on. These keys
// carry no userName, so the settings stay the same when the user changes.
bool DemoGlobalClass::isMessageSound() const { return boolOr("message_sound", true); }
void DemoGlobalClass::setIsMessageSound(bool on) { writeThrough(pf::Value(on), "message_sound"); }
bool DemoGlobalClass::isMessageShake() const { return boolOr("message_shake", true); }
void DemoGlobalClass::setIsMessageShake(bool on) { writeThrough(pf::Value(on), "message_shake"); }
bool DemoGlobalClass::isPlayEar() const { return boolOr("playvoice_ear", false); }
void DemoGlobalClass::setIsPlayEar(bool on) { writeThrough(pf::Value(on), "playvoice_ear"); }

}  // namespace qv
