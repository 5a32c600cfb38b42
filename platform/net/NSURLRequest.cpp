#include "platform/net/NSURLRequest.h"

#include <algorithm>
#include <cctype>

namespace pf {

bool headerNameEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

NSURLRequest::NSURLRequest(std::string url, NSURLRequestCachePolicy cachePolicy, TimeInterval timeoutInterval)
    : url_(std::move(url)), timeout_(timeoutInterval), cachePolicy_(cachePolicy) {}

bool NSURLRequest::changesServer() const {
    return changesServer_ || (method_ != "GET" && method_ != "HEAD" && method_ != "OPTIONS");
}

const std::string* NSURLRequest::findHeaderName(std::string_view field) const {
    for (const auto& [name, value] : headers_)
        if (headerNameEquals(name, field)) return &name;
    return nullptr;
}

void NSURLRequest::setAllHTTPHeaderFields(const Dict& fields) {
    for (const auto& [name, value] : fields) setValue(value.stringValue(), name);
}

std::string NSURLRequest::valueForHTTPHeaderField(std::string_view field) const {
    const std::string* name = findHeaderName(field);
    return name ? headers_.find(*name)->str() : std::string();
}

bool NSURLRequest::hasHTTPHeaderField(std::string_view field) const { return findHeaderName(field) != nullptr; }

void NSURLRequest::setValue(std::string_view value, std::string_view field) {
    if (const std::string* name = findHeaderName(field)) {
        *headers_.find(*name) = Value(value);
        return;
    }
    headers_.set(std::string(field), Value(value));
}

void NSURLRequest::addValue(std::string_view value, std::string_view field) {
    std::string old = valueForHTTPHeaderField(field);
    if (!hasHTTPHeaderField(field)) setValue(value, field);
    else setValue(old + "," + std::string(value), field);
}

void NSURLRequest::removeValueForHTTPHeaderField(std::string_view field) {
    if (const std::string* name = findHeaderName(field)) {
        std::string copy = *name;
        headers_.remove(copy);
    }
}

}  // namespace pf
