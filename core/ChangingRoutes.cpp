#include "core/ChangingRoutes.h"

#include "platform/foundation/Text.h"

namespace qv {

const std::vector<std::string>& changingGetRoutes() {
    static const std::vector<std::string> routes{
        "/vudadedUza/rest/register/sendsms/{phone}",
        "/vudadedUza/rest/userFamily/deleteFamilyUser/{id}",
        "/duveded/zorvApi/message/updateStatus/{status}/{id}",
        "/vudadedUza/rest/attention/addDocAttention/{user}/U/{id}/{kind}",
        "/vudadedUza/rest/attention/cancelAttention/{user}/{id}/{kind}",
        "/vudadedUza/rest/order/deleteAdvOrder/{id}/{unified}",
        "/vudadedUza/rest/zorvApi/adv/returnAdvOrder/{user}/{unified}/{orderNo}/{feeType}",
        "/vudadedUza/rest/medicineOrder/orderCancel/{user}",
        "/vudadedUza/rest/medicineOrder/orderComfirm/{user}",
        "/vudadedUza/rest/medicineOrder/orderDelete/{user}",
        "/vudadedUza/rest/cart/delete/{user}",
    };
    return routes;
}

namespace {

// The path of an address: after the scheme and host, up to the query.
std::string_view pathOf(std::string_view url) {
    auto scheme = url.find("://");
    if (scheme != std::string_view::npos) {
        auto slash = url.find('/', scheme + 3);
        url = slash == std::string_view::npos ? std::string_view() : url.substr(slash);
    }
    return url.substr(0, url.find_first_of("?#"));
}

bool matches(std::string_view route, std::string_view path) {
    auto want = pf::componentsSeparatedByString(route, "/");
    auto have = pf::componentsSeparatedByString(path, "/");
    if (want.size() != have.size()) return false;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const std::string& w = want[i];
        bool any = w.size() > 2 && w.front() == '{' && w.back() == '}';
        if (!any && w != have[i]) return false;
    }
    return true;
}

}  // namespace

bool getChangesServer(std::string_view url) {
    std::string_view path = pathOf(url);
    for (const auto& route : changingGetRoutes())
        if (matches(route, path)) return true;
    return false;
}

}  // namespace qv
