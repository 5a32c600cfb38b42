/*
 * Parses absolute URLs with curl's URL interface, behind a stricter check of the characters. The
 * text is tested byte by byte, handed to curl, and then taken apart into the stored components,
 * while the original text is kept unchanged as the URL's identity.
 */
#include "platform/net/NSURL.h"

#include <memory>

#include "platform/foundation/Text.h"
#include "platform/net/CurlLibrary.h"

namespace pf {

namespace {
// Characters RFC 3986 allows in a URL, "%" of escapes included.
bool allowedInURL(unsigned char c) {
    // Control characters, the space, DEL and all bytes of non-ASCII UTF-8 are out; such text must
    // arrive percent-escaped.
    if (c <= 0x20 || c >= 0x7f) return false;
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return false;
        default:
            return true;
    }
}

std::string part(CURLU* u, CURLUPart which) {
    char* out = nullptr;
    // A component the URL lacks gives "". Curl allocates the string, so curl's own free must
    // release it.
    if (curlLibrary().url_get(u, which, &out, 0) != CURLUE_OK || !out) return {};
    std::string s(out);
    curlLibrary().free(out);
    return s;
}
}  // namespace

std::optional<NSURL> NSURL::URLWithString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (unsigned char c : text)
        if (!allowedInURL(c)) return std::nullopt;
    std::unique_ptr<CURLU, CurlURLFree> u(curlLibrary().url());
    std::string s(text);
    // The flag admits schemes that curl itself cannot transfer.
    if (!u || curlLibrary().url_set(u.get(), CURLUPART_URL, s.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    NSURL url;
    url.text_ = std::move(s);
    url.scheme_ = part(u.get(), CURLUPART_SCHEME);
    url.host_ = part(u.get(), CURLUPART_HOST);
    // An IPv6 host comes in brackets: "[::1]" becomes "::1".
    if (url.host_.size() > 2 && url.host_.front() == '[') url.host_ = url.host_.substr(1, url.host_.size() - 2);
    std::string port = part(u.get(), CURLUPART_PORT);
    url.port_ = port.empty() ? -1 : std::stoi(port);
    // curl gives "/" for a URL without a path; the platform gives "".
    auto authority = url.text_.find("://");
    auto end = url.text_.find_first_of("/?#", authority == std::string::npos ? 0 : authority + 3);
    url.path_ = end != std::string::npos && url.text_[end] == '/' ? part(u.get(), CURLUPART_PATH) : "";
    url.query_ = part(u.get(), CURLUPART_QUERY);
    return url;
}

std::string percentEscape(std::string_view text) { return percentEscapeExcept(text, "-._~"); }

}  // namespace pf
