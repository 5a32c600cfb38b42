/*
 * Digests the head of an HTTP answer once, in the constructor, so that the accessors just return
 * stored results. Repeated header lines are merged into fields_ first; the media type, charset and
 * length are then looked up there, so the merge has to come before them. The raw lines are kept
 * beside the merged fields for callers that need repeated fields apart. A separate static lookup
 * gives the text for a status code.
 */
#include "platform/net/NSHTTPURLResponse.h"

#include "platform/foundation/Text.h"
#include "platform/net/NSURLRequest.h"

namespace pf {

NSHTTPURLResponse::NSHTTPURLResponse(std::string url, int statusCode, HeaderLines headerLines)
    : url_(std::move(url)), status_(statusCode), lines_(std::move(headerLines)) {
    for (const auto& [name, value] : lines_) {
        Value* existing = nullptr;
        // The first spelling of a name stays as the key: "Set-Cookie: a=1" followed by
        // "set-cookie: b=2" gives one field "Set-Cookie" with "a=1, b=2".
        for (const auto& [have, v] : fields_)
            if (headerNameEquals(have, name)) existing = fields_.find(have);
        if (existing) *existing = Value(existing->str() + ", " + value);
        else fields_.set(name, Value(value));
    }
    // An absent field gives "", which leaves mime_ and charset_ empty.
    std::string type = valueForHTTPHeaderField("Content-Type");
    auto params = componentsSeparatedByString(type, ";");
    mime_ = lowercase(trimWhitespaceAndNewlines(params.empty() ? "" : params[0]));
    for (std::size_t i = 1; i < params.size(); ++i) {
        std::string p = trimWhitespaceAndNewlines(params[i]);
        // "charset=" has eight characters. The name is compared in lower case, but the value keeps
        // its case and loses one pair of surrounding quotes: Charset="UTF-8" gives UTF-8.
        if (lowercase(p.substr(0, 8)) == "charset=") {
            charset_ = p.substr(8);
            if (charset_.size() >= 2 && charset_.front() == '"' && charset_.back() == '"')
                charset_ = charset_.substr(1, charset_.size() - 2);
        }
    }
    std::string length = valueForHTTPHeaderField("Content-Length");
    // At most 18 digits are accepted, which always fit in 64 bits, so stoll cannot throw. A sign,
    // a blank, a joined list such as "5, 5" or a longer number leaves length_ at -1.
    if (!length.empty() && length.find_first_not_of("0123456789") == std::string::npos && length.size() < 19)
        length_ = std::stoll(length);
}

// Since fields_ holds each name once, the first match is the complete, joined value.
std::string NSHTTPURLResponse::valueForHTTPHeaderField(std::string_view field) const {
    for (const auto& [name, value] : fields_)
        if (headerNameEquals(name, field)) return value.str();
    return {};
}

std::string NSHTTPURLResponse::localizedStringForStatusCode(int code) {
    switch (code) {
        case 100:
            return "continue";
        case 101:
            return "switching protocols";
        case 200:
            return "no error";
        case 201:
            return "created";
        case 202:
            return "accepted";
        case 203:
            return "non-authoritative information";
        case 204:
            return "no content";
        case 205:
            return "reset content";
        case 206:
            return "partial content";
        case 300:
            return "multiple choices";
        case 301:
            return "moved permanently";
        case 302:
            return "found";
        case 303:
            return "see other";
        case 304:
            return "not modified";
        case 305:
            return "needs proxy";
        case 307:
            return "temporarily redirected";
        case 400:
            return "bad request";
        case 401:
            return "unauthorized";
        case 402:
            return "payment required";
        case 403:
            return "forbidden";
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 406:
            return "unacceptable";
        case 407:
            return "proxy authentication required";
        case 408:
            return "request timed out";
        case 409:
            return "conflict";
        case 410:
            return "no longer exists";
        case 411:
            return "length required";
        case 412:
            return "precondition failed";
        case 413:
            return "request too large";
        case 414:
            return "requested URL too long";
        case 415:
            return "unsupported media type";
        case 416:
            return "requested range not satisfiable";
        case 417:
            return "expectation failed";
        case 500:
            return "internal server error";
        case 501:
            return "unimplemented";
        case 502:
            return "bad gateway";
        case 503:
            return "service unavailable";
        case 504:
            return "gateway timed out";
        case 505:
            return "unsupported version";
        default:
            break;
    }
    // Codes without a text of their own fall back to their class: 226 gives "success" and 418
    // gives "client error".
    if (code >= 100 && code < 200) return "informational";
    if (code >= 200 && code < 300) return "success";
    if (code >= 300 && code < 400) return "redirected";
    if (code >= 400 && code < 500) return "client error";
    if (code >= 500 && code < 600) return "server error";
    // Codes below 100 or above 599 end here and share the text of the 5xx class.
    return "server error";
}

}  // namespace pf
