#include "core/RequestRoad.h"

#include <array>

#include "core/ChangingRoutes.h"
#include "platform/net/RequestGate.h"

namespace qv {

bool onTheRoad(std::string_view url) {
    const std::string_view path = pathOfAddress(url);
    static constexpr std::array<std::string_view, 3> kMounts{"/vudadedUza/rest/", "/csm/zorvApi/", "/duveded/zorvApi/"};
    for (std::string_view m : kMounts)
        if (path.find(m) != std::string_view::npos) return true;
    return path.starts_with("/zorvApi/") || path.ends_with("PublicService.cls");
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
