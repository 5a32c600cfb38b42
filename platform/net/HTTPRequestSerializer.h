// Turns a method, a URL and parameters into a request for the HTTP client.
// The plain serializer puts parameters into the query (GET, HEAD, DELETE) or
// a form-encoded body; the JSON serializer (JSONRequestSerializer) writes
// the body as JSON. Header fields set here go with every request it makes,
// unless the request already has the field.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/net/MultipartFormData.h"
#include "platform/net/NSURLRequest.h"

namespace pf {

class HTTPRequestSerializer {
public:
    virtual ~HTTPRequestSerializer() = default;
    static std::shared_ptr<HTTPRequestSerializer> serializer() { return std::make_shared<HTTPRequestSerializer>(); }

    void setValue(std::string_view value, std::string_view field);
    std::string valueForHTTPHeaderField(std::string_view field) const;
    const Dict& HTTPRequestHeaders() const { return headers_.allHTTPHeaderFields(); }

    TimeInterval timeoutInterval() const { return timeout_; }
    void setTimeoutInterval(TimeInterval t) { timeout_ = t; }

    NSURLRequest requestWithMethod(const std::string& method, const std::string& url, const Value& parameters) const;
    // A multipart request: the parameters become plain fields first, then
    // the block adds its parts; Content-Type becomes multipart/form-data
    // with the boundary, whatever was set before.
    NSURLRequest multipartFormRequestWithMethod(const std::string& method, const std::string& url,
                                                const Value& parameters,
                                                const std::function<void(MultipartFormData&)>& constructingBody) const;

    // key=value pairs joined by "&", percent-escaped; arrays as key[]=,
    // dictionaries as key[sub]=.
    static std::string queryStringFromParameters(const Value& parameters);

protected:
    // The body for parameters of a method that sends them in the body.
    virtual void encodeBody(NSURLRequest& request, const Value& parameters) const;

private:
    NSURLRequest baseRequest(const std::string& method, const std::string& url) const;

    NSURLRequest headers_;  // holds the fields in the order set
    TimeInterval timeout_ = NSURLRequest::defaultTimeoutInterval;
};

}  // namespace pf
