// The call-service sub-account flow: looks the signed-in user's sub-account
// up at the cloud-communication service by the user's mobile number, creates
// it when there is none yet, keeps it under voip_subaccount and signs the
// cloud-communication library in with it. Its secrets (voipPwd, subToken)
// are kept in the secure store, the rest of the record in user defaults;
// storedSubAccount() reads the two together.
//
// The application delegate runs it 1.0 s after launch and the login screens
// right after a sign-in; each owner keeps its own object, so two runs never
// share the signature of a lookup. The object stays alive while its requests
// run. The service base, account identifier, auth token and application
// identifier are the settings callService.*.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

namespace pf {
class HTTPRequestOperationManager;
}

namespace qv {

class CallServiceSubAccount : public pf::NSObject {
    PF_CLASS(CallServiceSubAccount, pf::NSObject)
public:
    // logSignInOutcome: write one diagnostic line with the outcome of the
    // library's sign-in (the login screens' runs).
    explicit CallServiceSubAccount(bool logSignInOutcome = false);
    ~CallServiceSubAccount() override;

    // The lookup; does nothing without qwz_telephone.
    void getVOIPSubAccount();
    // The creation, with the lookup's signature and authorisation.
    void createSubAccount();
    // Signs the library in with voip_subaccount.
    void loginYTX();
    // MD5 of the text's UTF-8 bytes, 32 lower-case hexadecimal digits.
    static std::string md5(std::string_view text);
    // The sub-account kept, whole (nil when none is): the record of user
    // defaults with the secrets of the same voipAccount from the secure
    // store. A record that still carries its secrets (an earlier version
    // kept them there) has them moved to the secure store first.
    static pf::Value storedSubAccount();
    // Forgets the secrets kept in the secure store (the sign-out, once
    // voip_subaccount is gone from user defaults).
    static void forgetStoredSecrets();

    // The signature and the Authorization value of the current lookup.
    const std::string& sigString() const { return sigString_; }
    const std::string& authorEncoded() const { return authorEncoded_; }

private:
    void post(const std::string& operationPath, const std::string& friendlyName, bool isLookup);
    void storeAndSignIn(const pf::Value& subAccount);

    bool logSignInOutcome_;
    std::string sigString_;
    std::string authorEncoded_;
    std::shared_ptr<pf::HTTPRequestOperationManager> manager_;
};

}  // namespace qv
