// An HTTP request as the connection loader sends it: URL, method, header
// fields in the order they were set, body bytes, time-out and cache policy.
// A value: copies are independent (the phone's mutable request).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Value.h"

namespace pf {

enum class NSURLRequestCachePolicy {
    UseProtocolCachePolicy = 0,
    ReloadIgnoringLocalCacheData = 1,
    ReturnCacheDataElseLoad = 2,
    ReturnCacheDataDontLoad = 3,
    ReloadIgnoringLocalAndRemoteCacheData = 4,
    ReloadRevalidatingCacheData = 5,
};

class NSURLRequest {
public:
    static constexpr TimeInterval defaultTimeoutInterval = 60.0;

    NSURLRequest() = default;
    explicit NSURLRequest(std::string url,
                          NSURLRequestCachePolicy cachePolicy = NSURLRequestCachePolicy::UseProtocolCachePolicy,
                          TimeInterval timeoutInterval = defaultTimeoutInterval);

    const std::string& URL() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }
    const std::string& HTTPMethod() const { return method_; }  // "GET" unless set
    void setHTTPMethod(std::string method) { method_ = std::move(method); }

    // Whether the request may change something on the server: any method
    // but GET, HEAD and OPTIONS, and a request marked so whatever its method
    // (a server whose API changes records through GETs). The network never
    // sends such a request again on its own (CurlEngine).
    bool changesServer() const;
    void setChangesServer(bool changes) { changesServer_ = changes; }

    // The pass of the one road to the application's own servers, never sent
    // (RequestGate.h); 0 for none.
    std::uint64_t gatePass() const { return gatePass_; }
    void setGatePass(std::uint64_t pass) { gatePass_ = pass; }

    // Header fields in the order they were first set. Names compare without
    // regard to case; setting a field again replaces its value in place.
    const Dict& allHTTPHeaderFields() const { return headers_; }
    void setAllHTTPHeaderFields(const Dict& fields);
    // The field's value; "" when it is not set.
    std::string valueForHTTPHeaderField(std::string_view field) const;
    bool hasHTTPHeaderField(std::string_view field) const;
    void setValue(std::string_view value, std::string_view field);
    // Appends to an existing value with "," as the platform does.
    void addValue(std::string_view value, std::string_view field);
    void removeValueForHTTPHeaderField(std::string_view field);

    // The body bytes (binary-safe).
    const std::string& HTTPBody() const { return body_; }
    void setHTTPBody(std::string body) { body_ = std::move(body); }

    TimeInterval timeoutInterval() const { return timeout_; }
    void setTimeoutInterval(TimeInterval t) { timeout_ = t; }
    NSURLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(NSURLRequestCachePolicy p) { cachePolicy_ = p; }

private:
    const std::string* findHeaderName(std::string_view field) const;

    std::string url_;
    std::string method_ = "GET";
    bool changesServer_ = false;
    std::uint64_t gatePass_ = 0;
    Dict headers_;
    std::string body_;
    TimeInterval timeout_ = defaultTimeoutInterval;
    NSURLRequestCachePolicy cachePolicy_ = NSURLRequestCachePolicy::UseProtocolCachePolicy;
};

// Case-insensitive comparison of header names.
bool headerNameEquals(std::string_view a, std::string_view b);

}  // namespace pf
