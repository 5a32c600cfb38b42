/*
 * Splits a return URL into scheme, host and query pairs; all stay empty when NSURL yields nothing
 * for the text.
 */
#include "platform/sdk/ReturnURL.h"

#include "platform/foundation/Text.h"
#include "platform/net/NSURL.h"

namespace pf {

ReturnURL ReturnURL::parse(std::string_view text) {
    ReturnURL out;
    auto url = NSURL::URLWithString(text);
    if (!url) return out;
    out.scheme = url->scheme();
    out.host = url->host();
    for (const auto& item : componentsSeparatedByString(url->query(), "&")) {
        if (item.empty()) continue;
        // Only the first '=' splits: "a=b=c" gives "b=c" for "a", and a bare "a" gives the empty
        // text.
        auto eq = item.find('=');
        if (eq == std::string::npos) out.query.set(item, Value(""));
        else out.query.set(item.substr(0, eq), Value(item.substr(eq + 1)));
    }
    return out;
}

}  // namespace pf
