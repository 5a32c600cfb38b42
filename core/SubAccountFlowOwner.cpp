/*
 * Passes each operation to one flow object made in the constructor and held for the owner's life,
 * so a signature read here belongs to the lookup run on the same owner.
 */
#include "core/SubAccountFlowOwner.h"

#include "core/CallServiceSubAccount.h"

namespace qv {

SubAccountFlowOwner::SubAccountFlowOwner(bool logSignInOutcome)
    : subAccount_(std::make_shared<CallServiceSubAccount>(logSignInOutcome)) {}
// Gives up only this owner's share; the flow object lives while another share remains.
SubAccountFlowOwner::~SubAccountFlowOwner() = default;

void SubAccountFlowOwner::getVOIPSubAccount() { subAccount_->getVOIPSubAccount(); }
void SubAccountFlowOwner::createSubAccount() { subAccount_->createSubAccount(); }
void SubAccountFlowOwner::loginYTX() { subAccount_->loginYTX(); }
std::string SubAccountFlowOwner::md5(std::string_view text) { return CallServiceSubAccount::md5(text); }
const std::string& SubAccountFlowOwner::sigString() const { return subAccount_->sigString(); }
const std::string& SubAccountFlowOwner::authorEncoded() const { return subAccount_->authorEncoded(); }

}  // namespace qv
