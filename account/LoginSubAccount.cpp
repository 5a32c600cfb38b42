/*
 * Forwards each operation to one CallServiceSubAccount that the object creates for itself and
 * holds by shared pointer.
 */
#include "account/LoginSubAccount.h"

#include "core/CallServiceSubAccount.h"

namespace qv {

// Constructor and destructor are protected, so this serves only as a base: a login screen derives
// from it and calls the operations as its own.
LoginSubAccount::LoginSubAccount() : subAccount_(std::make_shared<CallServiceSubAccount>(true)) {}
LoginSubAccount::~LoginSubAccount() = default;

void LoginSubAccount::getVOIPSubAccount() { subAccount_->getVOIPSubAccount(); }
void LoginSubAccount::createSubAccount() { subAccount_->createSubAccount(); }
void LoginSubAccount::loginYTX() { subAccount_->loginYTX(); }
std::string LoginSubAccount::md5(std::string_view text) { return CallServiceSubAccount::md5(text); }
const std::string& LoginSubAccount::sigString() const { return subAccount_->sigString(); }
const std::string& LoginSubAccount::authorEncoded() const { return subAccount_->authorEncoded(); }

}  // namespace qv
