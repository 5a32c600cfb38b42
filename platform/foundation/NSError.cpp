/*
 * Builds an error by moving its four parts into members, and renders three of them as text;
 * userInfo is left out of it.
 */
#include "platform/foundation/NSError.h"

#include "platform/foundation/Format.h"

namespace pf {

NSError::NSError(std::string domain, std::int64_t code, std::string localizedDescription, Dict userInfo)
    : domain_(std::move(domain)),
      code_(code),
      description_(std::move(localizedDescription)),
      userInfo_(std::move(userInfo)) {}

std::string NSError::description() const {
    return format("Error Domain=%@ Code=%ld \"%@\"", domain_, code_, description_);
}

}  // namespace pf
