#include "core/ServerBase.h"

#include "platform/foundation/Settings.h"

namespace qv {

std::string productServer() { return pf::Settings::shared().string("server.product"); }
std::string restBase() { return productServer() + "/vudadedUza/rest"; }
std::string carePlanBase() { return productServer() + "/csm/zorvApi"; }
std::string messageBase() { return productServer() + "/duveded/zorvApi"; }

}  // namespace qv
