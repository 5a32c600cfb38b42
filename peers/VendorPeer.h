// What a vendor's loopback stand-in is made of besides its own rules: a
// ProductServer of the vendor's mounts (started, stopped and read through
// here), one route that tests can make fail, routes answered by the
// stand-in's state while it lives, and the pay notice the vendor posts to
// the merchant's notify address.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "peers/ProductServer.h"

namespace peers {

// A notice's answer: status and body; status 0 when no answer came, -1 when
// the address names no host and path.
struct NoticeAnswer {
    int status = 0;
    std::string body;
};

// POSTs the body to the notify address (5 s to connect), as the vendor's
// server does when a payment is made.
NoticeAnswer postNotice(const std::string& url, const std::string& body, const std::string& contentType);

class VendorPeer {
public:
    VendorPeer(const VendorPeer&) = delete;
    VendorPeer& operator=(const VendorPeer&) = delete;

    // Listens on 127.0.0.1 at the port (0: a free one); answers the port, or
    // -1 when it cannot listen.
    int start(int port = 0);
    void stop();
    int port() const;
    std::string baseURL() const;

    // The vendor's main route fails so (status, stall, garbage, ...).
    void fail(Fault fault);
    void clearFaults();

    std::vector<RecordedRequest> requests() const;
    bool waitForRequests(std::size_t n, double seconds = 10) const;

protected:
    VendorPeer(std::vector<std::string> mounts, std::string failMethod, std::string failPattern);
    ~VendorPeer();

    // A route answered by the state's member while the state lives, "gone"
    // (503) after.
    template <class State>
    void route(const std::string& method, const std::string& pattern, const std::shared_ptr<State>& state,
               Answer (State::*answer)(const RecordedRequest&)) {
        std::weak_ptr<State> weak = state;
        server_.route(method, pattern, [weak, answer](const RecordedRequest& r) {
            auto s = weak.lock();
            return s ? ((*s).*answer)(r) : Answer::text("gone", 503);
        });
    }

private:
    ProductServer server_;
    std::string failMethod_, failPattern_;
};

}  // namespace peers
