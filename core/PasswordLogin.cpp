/*
 * Sends the login request through AllMethod, which reports to the delegate, after logging a masked
 * form of its URL.
 */
#include "core/PasswordLogin.h"

#include "core/AllMethod.h"
#include "core/ServerBase.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace qv {

void sendPasswordLogin(const std::string& phone, const std::string& password,
                       const std::shared_ptr<pf::NSObject>& delegate, long tag) {
    pf::logLine(pf::format("--%@", pf::format("%@/user/login/%@/%@", restBase(), phone, "******")));
    // Without the escaping, a "/" in the password would split it into two path segments.
    AllMethod::postData(pf::Value(), delegate,
                        pf::format("%@/user/login/%@/%@", restBase(), phone, pf::escapingPathSegment(password)),
                        AllMethod::POST, tag, pf::Value(), true);
}

}  // namespace qv
