// A parsed absolute URL. Only texts the platform would accept become URLs:
// ASCII without blanks, quotes, angle brackets or other characters that must
// be percent-escaped; anything else gives no URL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pf {

class NSURL {
public:
    // The URL, or nullopt when the text is not an absolute URL.
    static std::optional<NSURL> URLWithString(std::string_view text);

    const std::string& absoluteString() const { return text_; }
    const std::string& scheme() const { return scheme_; }  // lower case
    const std::string& host() const { return host_; }      // without port or brackets
    int port() const { return port_; }                     // -1 when not given
    const std::string& path() const { return path_; }      // "" when empty
    const std::string& query() const { return query_; }    // without "?"

    friend bool operator==(const NSURL& a, const NSURL& b) { return a.text_ == b.text_; }

private:
    std::string text_, scheme_, host_, path_, query_;
    int port_ = -1;
};

// The text percent-escaped in UTF-8, everything but letters, digits and
// "-._~" escaped (upper-case hexadecimal): safe in any part of a URL.
std::string percentEscape(std::string_view text);

}  // namespace pf
