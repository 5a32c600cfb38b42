// A server's demand for credentials (HTTP 401 with a Basic challenge), as the
// connection loader hands it to its delegate. The delegate answers through
// the challenge's sender: useCredential, continueWithoutCredential or
// cancelAuthenticationChallenge, at once or later on the same thread.
#pragma once

#include <memory>
#include <string>

#include "platform/net/NSHTTPURLResponse.h"

namespace pf {

class NSURLConnection;

inline constexpr const char* NSURLAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";

struct NSURLProtectionSpace {
    std::string host;
    int port = -1;
    std::string protocol;  // "http" or "https"
    std::string realm;
    std::string authenticationMethod = NSURLAuthenticationMethodHTTPBasic;
};

class NSURLAuthenticationChallenge {
public:
    NSURLAuthenticationChallenge(std::weak_ptr<NSURLConnection> sender, NSURLProtectionSpace space,
                                 int previousFailureCount, NSHTTPURLResponse failureResponse, int serial)
        : sender_(std::move(sender)),
          space_(std::move(space)),
          previousFailureCount_(previousFailureCount),
          failureResponse_(std::move(failureResponse)),
          serial_(serial) {}

    // The connection that asks; nullptr once it is gone.
    std::shared_ptr<NSURLConnection> sender() const { return sender_.lock(); }
    const NSURLProtectionSpace& protectionSpace() const { return space_; }
    // How many credentials this connection has already offered for it.
    int previousFailureCount() const { return previousFailureCount_; }
    const NSHTTPURLResponse& failureResponse() const { return failureResponse_; }
    // Which challenge of its connection this is (answers to an old one are
    // ignored).
    int serial() const { return serial_; }

private:
    std::weak_ptr<NSURLConnection> sender_;
    NSURLProtectionSpace space_;
    int previousFailureCount_ = 0;
    NSHTTPURLResponse failureResponse_;
    int serial_ = 0;
};

}  // namespace pf
