// HTTP cookies: read from an answer's Set-Cookie fields for the URL that
// answered, and written back as a request's Cookie field.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/net/NSHTTPURLResponse.h"

namespace pf {

class NSHTTPCookie {
public:
    const std::string& name() const { return name_; }
    const std::string& value() const { return value_; }
    const std::string& domain() const { return domain_; }
    const std::string& path() const { return path_; }
    // Absent for a cookie that lasts for the session only.
    std::optional<Date> expiresDate() const { return expires_; }
    bool isSessionOnly() const { return !expires_.has_value(); }
    bool isSecure() const { return secure_; }
    bool isHTTPOnly() const { return httpOnly_; }

    // The cookies that the header fields set for url. Fields sent several
    // times come joined with ", " (as allHeaderFields gives them); a cookie
    // whose Domain does not cover the URL's host is refused, as the platform
    // refuses it.
    static std::vector<NSHTTPCookie> cookiesWithResponseHeaderFields(const Dict& headerFields, const std::string& url);
    // The request field for the cookies: {"Cookie": "a=1; b=2"}, or an empty
    // dictionary when there are none.
    static Dict requestHeaderFieldsWithCookies(const std::vector<NSHTTPCookie>& cookies);

private:
    std::string name_, value_, domain_, path_;
    std::optional<Date> expires_;
    bool secure_ = false, httpOnly_ = false;
};

}  // namespace pf
