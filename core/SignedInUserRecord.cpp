#include "core/SignedInUserRecord.h"

#include "core/AllMethod.h"
#include "core/CallServiceSubAccount.h"
#include "core/UserSecrets.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

namespace {

pf::NSUserDefaults& defaults() { return pf::NSUserDefaults::standardUserDefaults(); }

// The user-defaults keys a user leaves behind, removed at sign-out.
constexpr const char* kUserKeys[] = {
    // the record
    "qwz_password", "qwz_id", "qwz_user_name", "qwz_name", "user_id", "user_name", "qwz_unifiedUserId", "ziXun",
    "telephone", "marryValue", "identityCardValue", "qwz_telephone", "genderCode", "birthDate", "user_info",
    UserSecrets::kSlotKey,
    // the call service's sub-account
    "voip_subaccount",
    // the hospital tab's hospital (and its service address), patient and cards
    "hostipal", "world_web_url", "patient", "band_phone", "band_id", "band_name", "patientCardInfo",
    // the shop's recent searches
    "recentArr"};

// The voice recordings of the chat kit and of the follow-up conversation,
// under the home folder: the last one sent stays there until the next.
constexpr const char* kVoiceFiles[] = {"tmp/tmp.caf", "tmp/mp3.caf", "Documents/MySound.caf", "Documents/MySound.mp3"};

// The record's changes from one answer, written as one batch.
class RecordChanges {
public:
    explicit RecordChanges(const pf::Value& data) : data_(data) {}

    // One key from one member: missing removes the key, null takes the
    // fallback (or keeps the key as it is without one), anything else is
    // stored.
    void store(const char* member, const std::string& key, const pf::Value& nullFallback = pf::Value()) {
        pf::Value v = data_[member];
        if (v.isNull()) {
            if (!nullFallback.isNil()) set(key, nullFallback);
            return;
        }
        set(key, v);  // nil removes
    }
    void set(const std::string& key, const pf::Value& value) { batch_.emplace_back(key, value); }
    const pf::NSUserDefaults::Batch& batch() const { return batch_; }

private:
    const pf::Value& data_;
    pf::NSUserDefaults::Batch batch_;
};

}  // namespace

bool SignedInUserRecord::isSignedIn() { return !defaults().objectForKey("qwz_id").isNil(); }

pf::Value SignedInUserRecord::userId() { return defaults().objectForKey("user_id"); }

std::string SignedInUserRecord::userIdText() { return defaults().stringForKey("user_id"); }

bool SignedInUserRecord::isUsableLoginData(const pf::Value& data) {
    if (!data.isDict()) return false;
    pf::Value id = data["id"];
    return id.isNumber() || (id.isString() && !id.str().empty());
}

bool SignedInUserRecord::storeLoginAnswer(const pf::Value& data, const std::string& phoneText,
                                          const std::string& secondText, Login login) {
    if (!isUsableLoginData(data)) {
        pf::logLine("sign-in: the login answer names no user; nothing stored");
        return false;
    }
    // The secret first, in a slot the current record does not use: until
    // the batch below is written, the old record and its secret stand.
    auto slot = UserSecrets::keepAside(secondText);
    if (!slot) {
        pf::logLine("sign-in: the secure store could not keep the password; nothing stored");
        return false;
    }

    RecordChanges c(data);
    c.store("id", "qwz_id");
    c.store("id", "user_id");
    c.store("unifiedUserId", "qwz_unifiedUserId");
    c.store("name", "qwz_name", phoneText);
    if (login == Login::SMSCode) c.store("name", "user_name");
    c.store("telephone", "qwz_telephone");
    c.store("telephone", "telephone");
    c.store("genderCode", "genderCode");
    c.store("birthDate", "birthDate");
    c.store("identityCardValue", "identityCardValue", "");
    pf::Value marital = data["maritalCode"];
    if (login == Login::SMSCode && marital == "0") c.set("marryValue", "未婚");
    else c.store("maritalCode", "marryValue");
    c.set("user_info", AllMethod::getRidOfNullInDic(data));
    c.set("qwz_user_name", phoneText);
    if (login == Login::Password) c.set("user_name", phoneText);
    c.set(UserSecrets::kSlotKey, *slot);
    // The old secret goes once the disk holds the new record; until then a
    // restart finds the old record, which still needs it.
    if (defaults().setValuesInBatch(c.batch())) UserSecrets::forgetAllBut(*slot);
    else pf::logLine("sign-in: the record is not yet on disk");
    return true;
}

void SignedInUserRecord::signOut() {
    pf::NSUserDefaults::Batch gone;
    for (const char* key : kUserKeys) gone.emplace_back(key, pf::Value());
    // The secrets go once no record on disk names them.
    if (defaults().setValuesInBatch(gone)) {
        UserSecrets::forgetAllBut({});
        CallServiceSubAccount::forgetStoredSecrets();
    } else {
        pf::logLine("sign-out: the record is not yet removed from the disk");
    }
    for (const char* file : kVoiceFiles) pf::removeItem(pf::joinPath(pf::Home::root(), file));
    pf::NSNotificationCenter::defaultCenter().postNotificationName(kUserSignedOutNotification);
}

}  // namespace qv
