/*
 * Reads cookies out of response headers and writes them back as a request header. For reading, the
 * joined Set-Cookie text is split into cookies, each cookie into its attributes at ";", and the
 * attributes override defaults taken from the answering URL. A cookie with a foreign Domain is
 * left out, while an attribute that is unknown or malformed is merely ignored. Writing uses names
 * and values alone: choosing the cookies that fit a request is left to the caller.
 */
#include "platform/net/NSHTTPCookie.h"

#include <cctype>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Text.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/NSURL.h"
#include "platform/net/NSURLRequest.h"

namespace pf {

namespace {

// Splits joined Set-Cookie values at the commas between cookies, not at the
// comma of an Expires date ("Expires=Wed, 09 Jun 2027 10:18:14 GMT").
std::vector<std::string> splitCookies(const std::string& joined) {
    std::vector<std::string> out;
    std::string current;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        char c = joined[i];
        if (c == ',') {
            // For "a=1; Expires=Wed" the text after "expires=" holds no ";" or "," yet, so this
            // comma belongs to the date and is kept. At the next comma the date already contains
            // one, so the cookie ends there.
            std::string lower = lowercase(current);
            auto e = lower.rfind("expires=");
            bool inDate = e != std::string::npos && lower.find(';', e) == std::string::npos &&
                          lower.find(',', e) == std::string::npos;
            if (!inDate) {
                out.push_back(current);
                current.clear();
                continue;
            }
        }
        current += c;
    }
    out.push_back(current);
    return out;
}

bool domainMatches(const std::string& host, const std::string& domain) {
    if (host == domain) return true;
    return host.size() > domain.size() && hasSuffix(host, domain) && host[host.size() - domain.size() - 1] == '.';
}

// The directory of the URL's path, without its last slash: "/a/b" gives "/a", while "/a" and ""
// give "/".
std::string defaultPath(const std::string& urlPath) {
    if (urlPath.empty() || urlPath[0] != '/') return "/";
    auto slash = urlPath.rfind('/');
    return slash == 0 ? "/" : urlPath.substr(0, slash);
}

}  // namespace

std::vector<NSHTTPCookie> NSHTTPCookie::cookiesWithResponseHeaderFields(const Dict& headerFields,
                                                                        const std::string& url) {
    std::vector<NSHTTPCookie> cookies;
    auto u = NSURL::URLWithString(url);
    if (!u || u->host().empty()) return cookies;
    std::string host = lowercase(u->host());
    for (const auto& [field, joined] : headerFields) {
        if (!headerNameEquals(field, "Set-Cookie")) continue;
        for (const std::string& one : splitCookies(joined.str())) {
            auto attrs = componentsSeparatedByString(one, ";");
            std::string pair = trimWhitespaceAndNewlines(attrs[0]);
            auto eq = pair.find('=');
            // A pair without "=" or with an empty name is no cookie; the others in the field are
            // still read.
            if (eq == std::string::npos || eq == 0) continue;
            NSHTTPCookie c;
            c.name_ = trimWhitespaceAndNewlines(pair.substr(0, eq));
            c.value_ = trimWhitespaceAndNewlines(pair.substr(eq + 1));
            c.domain_ = host;
            c.path_ = defaultPath(u->path());
            std::optional<double> maxAge;
            bool refused = false;
            for (std::size_t i = 1; i < attrs.size(); ++i) {
                std::string a = trimWhitespaceAndNewlines(attrs[i]);
                auto aeq = a.find('=');
                // Without "=", aeq is npos and substr takes the whole text, which is how flags
                // such as "Secure" get their key.
                std::string key = lowercase(trimWhitespaceAndNewlines(a.substr(0, aeq)));
                std::string val = aeq == std::string::npos ? "" : trimWhitespaceAndNewlines(a.substr(aeq + 1));
                if (key == "domain" && !val.empty()) {
                    // A leading dot makes no difference to the match. The stored domain has a dot
                    // when it is a parent of the host, and none when it equals the host.
                    std::string d = lowercase(val[0] == '.' ? val.substr(1) : val);
                    if (!domainMatches(host, d)) refused = true;
                    else c.domain_ = d == host ? d : "." + d;
                } else if (key == "path" && !val.empty() && val[0] == '/') {
                    c.path_ = val;
                } else if (key == "expires") {
                    time_t t = curlLibrary().getdate(val.c_str(), nullptr);
                    // An unreadable date leaves the expiry as it was.
                    if (t != -1) c.expires_ = Date{static_cast<double>(t)};
                } else if (key == "max-age") {
                    char* end = nullptr;
                    double v = std::strtod(val.c_str(), &end);
                    // The number must fill the whole value: "60" counts, "60s" is ignored.
                    if (end && *end == '\0' && !val.empty()) maxAge = v;
                } else if (key == "secure") {
                    c.secure_ = true;
                } else if (key == "httponly") {
                    c.httpOnly_ = true;
                }
            }
            if (refused) continue;
            // Applied after the loop so that Max-Age wins over Expires in whichever order they
            // came.
            if (maxAge) c.expires_ = Date{wallClockNow() + *maxAge};
            cookies.push_back(std::move(c));
        }
    }
    return cookies;
}

Dict NSHTTPCookie::requestHeaderFieldsWithCookies(const std::vector<NSHTTPCookie>& cookies) {
    Dict fields;
    if (cookies.empty()) return fields;
    std::vector<std::string> pairs;
    for (const auto& c : cookies) pairs.push_back(c.name_ + "=" + c.value_);
    fields.set("Cookie", Value(componentsJoinedByString(pairs, "; ")));
    return fields;
}

}  // namespace pf
