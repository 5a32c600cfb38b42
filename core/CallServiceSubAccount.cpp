/*
 * Runs the sub-account flow as a chain of requests. getVOIPSubAccount computes a signature and an
 * Authorization value, keeps both in members and posts the lookup; post sends either request and
 * routes its answer. A lookup that finds nothing leads to createSubAccount, which reuses those
 * members, while a dictionary goes to storeAndSignIn, which splits it between the secure store and
 * user defaults before loginYTX reads it back. Any failure ends the chain with the kept record
 * unchanged.
 */
#include "core/CallServiceSubAccount.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/JSONRequestSerializer.h"
#include "platform/net/JSONResponseSerializer.h"
#include "platform/sdk/CloudCallDevice.h"

namespace qv {

namespace {

std::string setting(std::string_view key) { return pf::Settings::shared().string(key); }

// Compared as text: the code must be six zeros, so a plain 0 does not count as success.
bool succeeded(const pf::Value& answer) { return answer["statusCode"].stringValue() == "000000"; }

// Where the sub-account's secrets are kept, with the voipAccount they belong
// to, as one JSON text.
constexpr std::string_view kSecretService = "call-service sub-account";
constexpr std::string_view kSecretAccount = "voip_subaccount";
// Fields taken out of the user defaults record. voipAccount is not among them because it stays in
// both places and links the two halves.
constexpr const char* kSecretKeys[] = {"voipPwd", "subToken"};

// Keeps a sub-account: its secrets in the secure store first, then the rest
// in user defaults. Answers false (and keeps the record as it was) when the
// secrets could not be kept.
bool keep(const pf::Value& subAccount) {
    pf::Value record = subAccount;
    pf::Value secrets = pf::Value::dict();
    // The account travels with its secrets so that storedSubAccount can tell whose they are.
    if (!subAccount["voipAccount"].isNil()) secrets.setObject(subAccount["voipAccount"], "voipAccount");
    for (const char* key : kSecretKeys) {
        if (!subAccount[key].isNil()) secrets.setObject(subAccount[key], key);
        record.removeObjectForKey(key);
    }
    // This write must come before the one to user defaults: in the other order a failure here
    // would leave a record stripped of secrets that were kept nowhere.
    if (!pf::SecureStore::shared().set(kSecretService, kSecretAccount, pf::toJSONString(secrets))) {
        pf::logLine("call service: the sub-account's secrets could not be kept");
        return false;
    }
    pf::NSUserDefaults::standardUserDefaults().setObject(record, "voip_subaccount");
    return true;
}

}  // namespace

pf::Value CallServiceSubAccount::storedSubAccount() {
    pf::Value record = pf::NSUserDefaults::standardUserDefaults().dictionaryForKey("voip_subaccount");
    if (!record.isDict()) return {};
    for (const char* key : kSecretKeys)
        if (!record[key].isNil()) {
            // One secret found in user defaults is enough to start the move. The result is not
            // needed: if the move fails, the secrets are still in user defaults and the next read
            // tries again.
            keep(record);
            return record;
        }
    auto text = pf::SecureStore::shared().get(kSecretService, kSecretAccount);
    if (!text) return record;
    pf::Value secrets = pf::parseJSON(*text);
    // Guards against joining halves of different accounts: secrets kept for account A are left out
    // when the record names account B, and the record is returned without them.
    if (secrets["voipAccount"] != record["voipAccount"]) return record;
    for (const char* key : kSecretKeys)
        if (!secrets[key].isNil()) record.setObject(secrets[key], key);
    return record;
}

// Removes the secure store entry only; the record in user defaults is not touched here.
void CallServiceSubAccount::forgetStoredSecrets() { pf::SecureStore::shared().remove(kSecretService, kSecretAccount); }

CallServiceSubAccount::CallServiceSubAccount(bool logSignInOutcome) : logSignInOutcome_(logSignInOutcome) {}

CallServiceSubAccount::~CallServiceSubAccount() = default;

std::string CallServiceSubAccount::md5(std::string_view text) { return pf::md5Hex(text); }

void CallServiceSubAccount::getVOIPSubAccount() {
    const std::string phone = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_telephone").stringValue();
    if (phone.empty()) return;

    const std::string account = setting("callService.accountSid");
    // Read once and used in both values below, so the signature and the Authorization header carry
    // the same second.
    const std::string stamp = pf::NSDateFormatter("yyyyMMddHHmmss").stringFromDate(pf::dateNow());
    sigString_ = pf::uppercase(md5(pf::format("%@%@%@", account, setting("callService.authToken"), stamp)));
    authorEncoded_ = pf::base64Encode(pf::format("%@:%@", account, stamp));
    post("/QuerySubAccountByName?sig=", phone, true);
}

// Needs an earlier getVOIPSubAccount on the same object, since post takes sigString_ and
// authorEncoded_ as that lookup left them.
void CallServiceSubAccount::createSubAccount() {
    const std::string phone = pf::NSUserDefaults::standardUserDefaults().objectForKey("qwz_telephone").stringValue();
    post("/SubAccounts?sig=", phone, false);
}

void CallServiceSubAccount::post(const std::string& operationPath, const std::string& friendlyName, bool isLookup) {
    // The signature comes last because operationPath already ends in "?sig=".
    const std::string url =
        setting("callService.base") + "/Accounts/" + setting("callService.accountSid") + operationPath + sigString_;
    const pf::Value body = pf::Value::dict(
        {{"appId", pf::Value(setting("callService.appId"))}, {"friendlyName", pf::Value(friendlyName)}});

    // Made on the first request and reused, so a creation goes out through the same manager as its
    // lookup.
    if (!manager_) {
        manager_ = pf::HTTPRequestOperationManager::manager();
        manager_->setResponseSerializer(pf::JSONResponseSerializer::serializer());
    }
    // Built for each request, because authorEncoded_ changes with every lookup.
    auto serializer = pf::JSONRequestSerializer::serializer();
    serializer->setValue("application/json;charset=utf-8;", "Content-Type");
    serializer->setValue(authorEncoded_, "Authorization");
    serializer->setValue("application/json", "Accept");
    manager_->setRequestSerializer(serializer);

    // The answer handler holds this pointer, which keeps the object alive until the answer has
    // been dealt with.
    auto self = this->self<CallServiceSubAccount>();
    manager_->POST(
        url, body,
        [self, isLookup](pf::HTTPRequestOperation&, const pf::Value& answer) {
            if (!succeeded(answer)) {
                pf::logLine("call service: no sub-account, status " + answer["statusCode"].stringValue());
                return;
            }
            const pf::Value subAccount = answer["SubAccount"];
            // A lookup that answers with a string in place of a dictionary means there is no
            // sub-account yet. The isLookup test prevents a loop: a creation answered the same way
            // goes to storeAndSignIn, which drops it.
            if (isLookup && subAccount.isString()) self->createSubAccount();
            else self->storeAndSignIn(subAccount);
        },
        [](pf::HTTPRequestOperation&, const pf::NSError& error) {
            // Nothing retries: the calls stay off until the next sign-in.
            pf::logLine("call service: the sub-account request failed: " + error.description());
        });
}

void CallServiceSubAccount::storeAndSignIn(const pf::Value& subAccount) {
    // Only a sub-account replaces the one kept: an answer without one keeps
    // the last working account.
    if (!subAccount.isDict() || !keep(subAccount)) return;
    loginYTX();
}

void CallServiceSubAccount::loginYTX() {
    // Read back from storage, not passed in, so the sign-in also works without a request before
    // it.
    const pf::Value subAccount = storedSubAccount();
    if (!subAccount.isDict()) return;
    pf::CloudCallLoginInfo info;
    info.username = subAccount["voipAccount"].stringValue();
    info.userPassword = subAccount["voipPwd"].stringValue();
    info.appKey = setting("callService.appId");
    info.authType = 3;
    info.mode = 1;
    // Copied so that the callback holds the flag alone and does not depend on this object still
    // existing.
    const bool log = logSignInOutcome_;
    pf::CloudCallDevice::sharedInstance().login(info, [log](const pf::CloudCallError& error) {
        if (!log) return;
        if (error.errorCode == 200) pf::logLine("call service: signed in");
        else pf::logLine("call service: sign-in failed, code " + std::to_string(error.errorCode));
    });
}

}  // namespace qv
