#include "core/RequestRoad.h"

#include "core/ChangingRoutes.h"
#include "core/ServerBase.h"
#include "platform/net/RequestGate.h"

namespace qv {

bool onTheRoad(std::string_view url) {
    const std::string_view path = pathOfAddress(url);
    // Under one of the product server's API bases (core/ServerBase.h), on
    // whatever path the server's address has.
    const std::string server = productServer();
    std::string_view root = pathOfAddress(server);
    if (root.ends_with('/')) root.remove_suffix(1);
    for (std::string_view mount : apiMounts()) {
        const std::size_t length = root.size() + mount.size();
        if (path.size() > length && path.starts_with(root) && path.substr(root.size()).starts_with(mount) &&
            path[length] == '/')
            return true;
    }
    return path.ends_with("PublicService.cls");
}

std::uint64_t roadPass() {
    // Only the road sends a change to its addresses (core/ChangingRoutes.h).
    static const std::uint64_t pass = pf::installRequestGate([](const pf::NSURLRequest& r) {
        return onTheRoad(r.URL()) && (r.changesServer() || requestChangesServer(r.HTTPMethod(), r.URL()));
    });
    return pass;
}

namespace {
// The gate stands before the first request of the process, whoever sends it.
[[maybe_unused]] const std::uint64_t kGateAtLoad = roadPass();
}  // namespace

}  // namespace qv
