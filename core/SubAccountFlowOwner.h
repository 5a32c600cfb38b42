// The call-service sub-account flow's operations as their owners carry them
// (the application delegate after launch, the two login screens after a
// sign-in): each owner runs the flow on an object of its own, which keeps
// the signature and authorisation of its current lookup and outlives its
// owner while its requests run.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class CallServiceSubAccount;

class SubAccountFlowOwner {
public:
    void getVOIPSubAccount();
    void createSubAccount();
    void loginYTX();
    static std::string md5(std::string_view text);
    const std::string& sigString() const;
    const std::string& authorEncoded() const;

protected:
    // logSignInOutcome: one line of the library sign-in's outcome to the log
    // (the login screens' runs).
    explicit SubAccountFlowOwner(bool logSignInOutcome);
    ~SubAccountFlowOwner();

private:
    std::shared_ptr<CallServiceSubAccount> subAccount_;
};

}  // namespace qv
