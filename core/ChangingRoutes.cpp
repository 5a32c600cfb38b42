/*
 * Decides whether a request changes the server, and counts changes as they are sent and finished.
 * requestChangesServer cuts the address down to its path, looks for a table entry with the same
 * method and a matching pattern, and otherwise lets the method decide. ChangeOnTheRoad objects
 * share one process-wide counter that only grows, so a reader compares two readings of it.
 */
#include "core/ChangingRoutes.h"

#include <atomic>
#include <utility>

#include "platform/foundation/Text.h"

namespace qv {

const std::vector<RouteAgainstItsMethod>& routesAgainstTheirMethod() {
    static const std::vector<RouteAgainstItsMethod> routes{
        {"GET", "/vudadedUza/rest/register/sendsms/{phone}", true},
        {"GET", "/vudadedUza/rest/userFamily/deleteFamilyUser/{id}", true},
        {"GET", "/duveded/zorvApi/message/updateStatus/{status}/{id}", true},
        {"GET", "/vudadedUza/rest/attention/addDocAttention/{user}/U/{id}/{kind}", true},
        {"GET", "/vudadedUza/rest/attention/cancelAttention/{user}/{id}/{kind}", true},
        {"GET", "/vudadedUza/rest/order/deleteAdvOrder/{id}/{unified}", true},
        {"GET", "/vudadedUza/rest/zorvApi/adv/returnAdvOrder/{user}/{unified}/{orderNo}/{feeType}", true},
        {"GET", "/vudadedUza/rest/medicineOrder/orderCancel/{user}", true},
        {"GET", "/vudadedUza/rest/medicineOrder/orderComfirm/{user}", true},
        {"GET", "/vudadedUza/rest/medicineOrder/orderDelete/{user}", true},
        {"GET", "/vudadedUza/rest/cart/delete/{user}", true},
    };
    return routes;
}

std::vector<std::string> changingGetRoutes() {
    std::vector<std::string> out;
    for (const auto& r : routesAgainstTheirMethod())
        if (r.method == "GET" && r.changes) out.push_back(r.route);
    return out;
}

const std::vector<std::string>& changingHospitalCodes() {
    static const std::vector<std::string> codes{"20102", "20112", "20205", "20207", "20208", "20210",
                                                "20211", "20212", "20226", "20604", "20902"};
    return codes;
}

namespace {

// Whether a route pattern ("{name}" one segment) takes this path.
bool routeTakesPath(std::string_view route, std::string_view path) {
    auto want = pf::componentsSeparatedByString(route, "/");
    auto have = pf::componentsSeparatedByString(path, "/");
    // A pattern must match the whole path: a longer path, or one with a trailing slash, has
    // another number of segments and is refused.
    if (want.size() != have.size()) return false;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const std::string& w = want[i];
        // Needs at least one character between the braces; "{}" is compared literally.
        bool any = w.size() > 2 && w.front() == '{' && w.back() == '}';
        if (!any && w != have[i]) return false;
    }
    return true;
}

}  // namespace

std::string_view pathOfAddress(std::string_view url) {
    auto scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        auto slash = url.find('/', scheme + 3);
        url = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    }
    return url.substr(0, url.find_first_of("?#"));
}

bool requestChangesServer(std::string_view method, std::string_view url) {
    const bool get = method == "GET" || method == "HEAD" || method == "OPTIONS";
    const std::string_view path = pathOfAddress(url);
    for (const auto& r : routesAgainstTheirMethod())
        if (r.method == method && routeTakesPath(r.route, path)) return r.changes;
    // No table entry matched, so any method other than the three above counts as a change.
    return !get;
}

namespace {
std::atomic<std::uint64_t> changeCount{0};
}  // namespace

ChangeOnTheRoad::ChangeOnTheRoad() { ++changeCount; }

void ChangeOnTheRoad::answered() {
    // The exchange lets only the first call count. From 4, construction gives 5 and the answer 6;
    // the destructor's call then leaves it at 6, but supplies that second step when no answer
    // came.
    if (!std::exchange(answered_, true)) ++changeCount;
}

std::uint64_t ChangeOnTheRoad::count() { return changeCount.load(); }

}  // namespace qv
