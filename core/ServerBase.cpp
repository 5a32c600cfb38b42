/*
 * Builds the API base addresses by appending fixed mount paths to the configured product server.
 */
#include "core/ServerBase.h"

#include "platform/foundation/Settings.h"

namespace qv {

namespace {
constexpr std::string_view kRest = "/vudadedUza/rest", kCarePlan = "/csm/zorvApi", kMessages = "/duveded/zorvApi",
                           kOlderApi = "/zorvApi";
// The setting is read on every call, so a changed server shows in the next address built.
std::string on(std::string_view mount) { return productServer() + std::string(mount); }
}  // namespace

std::string productServer() { return pf::Settings::shared().string("server.product"); }
std::string restBase() { return on(kRest); }
std::string carePlanBase() { return on(kCarePlan); }
std::string messageBase() { return on(kMessages); }
std::string olderApiBase() { return on(kOlderApi); }

const std::vector<std::string_view>& apiMounts() {
    // The views point at string literals, so they stay valid for the whole run.
    static const std::vector<std::string_view> mounts{kRest, kCarePlan, kMessages, kOlderApi};
    return mounts;
}

}  // namespace qv
