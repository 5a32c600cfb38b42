/*
 * Copies a login answer into the standard user defaults and the secure store, and clears it again
 * at log-out. storeLoginAnswer sends most members through store(), which settles the missing and
 * null cases, and handles marital state and the whole dictionary itself. Signing in and out both
 * come down to qwz_id, the one key isSignedIn reads.
 */
#include "account/SignedInUserRecord.h"

#include "core/AllMethod.h"
#include "core/UserSecrets.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

namespace {

pf::NSUserDefaults& defaults() { return pf::NSUserDefaults::standardUserDefaults(); }

// One key from one member: missing removes the key, null takes the fallback
// (or keeps the key as it is without one), anything else is stored.
void store(const pf::Value& data, const char* member, const std::string& key,
           const pf::Value& nullFallback = pf::Value()) {
    pf::Value v = data[member];
    if (v.isNull()) {
        if (!nullFallback.isNil()) defaults().setObject(nullFallback, key);
        return;
    }
    defaults().setObject(v, key);  // nil removes
}

}  // namespace

bool SignedInUserRecord::isSignedIn() { return !defaults().objectForKey("qwz_id").isNil(); }

void SignedInUserRecord::storeLoginAnswer(const pf::Value& data, const std::string& phoneText,
                                          const std::string& secondText, Login login) {
    // One id goes to two keys. An answer without an id removes both, so isSignedIn is false after
    // it.
    store(data, "id", "qwz_id");
    store(data, "id", "user_id");
    store(data, "unifiedUserId", "qwz_unifiedUserId");
    store(data, "name", "qwz_name", phoneText);
    if (login == Login::SMSCode) store(data, "name", "user_name");
    store(data, "telephone", "qwz_telephone");
    store(data, "telephone", "telephone");
    store(data, "genderCode", "genderCode");
    store(data, "birthDate", "birthDate");
    store(data, "identityCardValue", "identityCardValue", "");
    pf::Value marital = data["maritalCode"];
    if (login == Login::SMSCode && marital == "0") defaults().setObject("未婚", "marryValue");
    else store(data, "maritalCode", "marryValue");
    // User defaults hold property-list values only, so the nulls are taken out of the dictionary
    // first. Data that is neither a dictionary nor missing leaves user_info as it was.
    if (data.isDict()) defaults().setObject(AllMethod::getRidOfNullInDic(data), "user_info");
    else if (data.isNil()) defaults().removeObjectForKey("user_info");

    defaults().setObject(phoneText, "qwz_user_name");
    UserSecrets::setPassword(secondText);
    if (login == Login::Password) defaults().setObject(phoneText, "user_name");
}

void SignedInUserRecord::removeSignedInKeys() {
    UserSecrets::removePassword();
    for (const char* key : {"qwz_password", "qwz_id", "qwz_user_name", "qwz_name", "user_id", "user_name",
                            "qwz_unifiedUserId", "ziXun", "telephone", "marryValue", "identityCardValue"})
        defaults().removeObjectForKey(key);
    // Comes last so that the save covers the whole run of removals.
    defaults().synchronize();
}

}  // namespace qv
