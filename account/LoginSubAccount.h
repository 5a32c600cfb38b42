// The call-service sub-account flow as the two login screens carry it: the
// same operations as the application delegate's, run right after a
// successful sign-in on an object of the screen's own (which outlives the
// screen while its requests run), writing one line of the library sign-in's
// outcome to the log.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class CallServiceSubAccount;

class LoginSubAccount {
public:
    void getVOIPSubAccount();
    void createSubAccount();
    void loginYTX();
    static std::string md5(std::string_view text);
    const std::string& sigString() const;
    const std::string& authorEncoded() const;

protected:
    LoginSubAccount();
    ~LoginSubAccount();

private:
    std::shared_ptr<CallServiceSubAccount> subAccount_;
};

}  // namespace qv
