#include "platform/sdk/ReturnURL.h"

#include "platform/foundation/Text.h"

namespace pf {

ReturnURL ReturnURL::parse(std::string_view url) {
    ReturnURL out;
    auto sep = url.find("://");
    if (sep == std::string_view::npos) return out;
    out.scheme = std::string(url.substr(0, sep));
    std::string_view rest = url.substr(sep + 3);
    auto hostEnd = rest.find_first_of("/?#");
    out.host = std::string(rest.substr(0, hostEnd));
    if (hostEnd == std::string_view::npos) return out;
    auto q = rest.find('?', hostEnd);
    if (q == std::string_view::npos) return out;
    std::string_view query = rest.substr(q + 1);
    query = query.substr(0, query.find('#'));
    for (const auto& item : componentsSeparatedByString(query, "&")) {
        if (item.empty()) continue;
        auto eq = item.find('=');
        if (eq == std::string::npos)
            out.query.set(item, Value(""));
        else
            out.query.set(item.substr(0, eq), Value(item.substr(eq + 1)));
    }
    return out;
}

}  // namespace pf
