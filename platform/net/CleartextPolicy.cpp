/*
 * Decides whether a URL may go out over plain http. The host list is read from the settings apart
 * from the check, so the check itself touches no settings and can run on another thread. Hosts are
 * lowercased on both sides before comparison.
 */
#include "platform/net/CleartextPolicy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/foundation/Settings.h"
#include "platform/net/CurlLibrary.h"

namespace pf {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool isLoopback(const std::string& host) {
    if (host == "localhost" || host.ends_with(".localhost")) return true;
    // libcurl keeps the brackets of an IPv6 host, which inet_pton rejects: "[::1]" becomes "::1".
    std::string bare =
        host.size() > 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2) : host;
    in_addr v4{};
    if (::inet_pton(AF_INET, bare.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, bare.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

}  // namespace

std::vector<std::string> cleartextHosts() {
    std::vector<std::string> out;
    for (const Value& h : Settings::shared().value("net.cleartextHosts").arrayValue())
        if (h.isString() && !h.str().empty()) out.push_back(lower(h.str()));
    return out;
}

bool cleartextAllowed(std::string_view url, const std::vector<std::string>& hosts) {
    std::unique_ptr<CURLU, CurlURLFree> u(curlLibrary().url());
    std::string text(url);
    // Read as the transfer reads it; what it cannot read, it cannot send either.
    if (!u || curlLibrary().url_set(u.get(), CURLUPART_URL, text.c_str(),
                                    CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return true;
    // Both stay null unless fetched; curl_free accepts null.
    char* scheme = nullptr;
    char* host = nullptr;
    bool allowed = false;
    // A URL without a scheme gets a guessed one, so "example.com/a" counts as http and must pass
    // the host test.
    if (curlLibrary().url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && lower(scheme) != "http") {
        allowed = true;
    } else if (curlLibrary().url_get(u.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        std::string name = lower(host);
        allowed = isLoopback(name) || std::find(hosts.begin(), hosts.end(), name) != hosts.end();
    }
    curlLibrary().free(scheme);
    curlLibrary().free(host);
    return allowed;
}

}  // namespace pf
