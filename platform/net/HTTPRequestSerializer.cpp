#include "platform/net/HTTPRequestSerializer.h"

#include "platform/foundation/Text.h"
#include "platform/net/NSURL.h"

namespace pf {

namespace {
void appendPairs(std::vector<std::string>& out, const std::string& key, const Value& v) {
    if (v.isDict()) {
        for (const auto& [k, sub] : v.dictValue()) appendPairs(out, key.empty() ? k : key + "[" + k + "]", sub);
    } else if (v.isArray()) {
        for (const auto& e : v.arrayValue()) appendPairs(out, key + "[]", e);
    } else if (v.isNil() || v.isNull()) {
        out.push_back(percentEscape(key));
    } else {
        out.push_back(percentEscape(key) + "=" + percentEscape(v.description()));
    }
}
}  // namespace

void HTTPRequestSerializer::setValue(std::string_view value, std::string_view field) {
    headers_.setValue(value, field);
}

std::string HTTPRequestSerializer::valueForHTTPHeaderField(std::string_view field) const {
    return headers_.valueForHTTPHeaderField(field);
}

std::string HTTPRequestSerializer::queryStringFromParameters(const Value& parameters) {
    std::vector<std::string> pairs;
    if (parameters.isDict()) appendPairs(pairs, "", parameters);
    return componentsJoinedByString(pairs, "&");
}

NSURLRequest HTTPRequestSerializer::baseRequest(const std::string& method, const std::string& url) const {
    NSURLRequest request(url, NSURLRequestCachePolicy::UseProtocolCachePolicy, timeout_);
    request.setHTTPMethod(method);
    for (const auto& [field, value] : headers_.allHTTPHeaderFields())
        if (!request.hasHTTPHeaderField(field)) request.setValue(value.str(), field);
    return request;
}

NSURLRequest HTTPRequestSerializer::requestWithMethod(const std::string& method, const std::string& url,
                                                      const Value& parameters) const {
    NSURLRequest request = baseRequest(method, url);
    if (method == "GET" || method == "HEAD" || method == "DELETE") {
        std::string query = queryStringFromParameters(parameters);
        if (!query.empty()) request.setURL(url + (contains(url, "?") ? "&" : "?") + query);
    } else {
        encodeBody(request, parameters);
    }
    return request;
}

void HTTPRequestSerializer::encodeBody(NSURLRequest& request, const Value& parameters) const {
    std::string query = queryStringFromParameters(parameters);
    if (query.empty()) return;
    if (!request.hasHTTPHeaderField("Content-Type"))
        request.setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    request.setHTTPBody(query);
}

NSURLRequest HTTPRequestSerializer::multipartFormRequestWithMethod(
    const std::string& method, const std::string& url, const Value& parameters,
    const std::function<void(MultipartFormData&)>& constructingBody) const {
    NSURLRequest request = baseRequest(method, url);
    MultipartFormData form;
    for (const auto& [key, value] : parameters.dictValue()) form.appendPartWithFormData(value.description(), key);
    if (constructingBody) constructingBody(form);
    request.setValue(form.contentType(), "Content-Type");
    request.setHTTPBody(form.body());
    return request;
}

}  // namespace pf
