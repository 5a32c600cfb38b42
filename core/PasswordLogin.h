// The product server's password login, as the login screen sends it and as
// a screen that must read what the server holds for the signed-in user
// (its registered cards) sends it again.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

namespace qv {

// POST "%@/user/login/<phone>/<password>" through the REST layer, the path
// encrypted, no body; the password escaped as one path segment. The log
// names the request without its password ("--%@"). The delegate's short
// callback form and then its long one are called with the tag.
void sendPasswordLogin(const std::string& phone, const std::string& password,
                       const std::shared_ptr<pf::NSObject>& delegate, long tag);

}  // namespace qv
