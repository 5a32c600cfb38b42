// What a vendor's loopback stand-in is made of besides its own rules: a
// ProductServer of the vendor's mounts (started, stopped and read through
// here), one route that tests can make fail, routes answered by the
// stand-in's state while it lives, and the pay notice the vendor posts to
// the merchant's notify address.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// Whether the address names a host and a path, so that a notice can go to it.
bool isNoticeAddress(const std::string& url);

// A merchant's plain "success" (status 200), as the wallet's and the
// pharmacy partner's notices are acknowledged.
bool answeredSuccess(const NoticeAnswer& answer);

// The notices a pay service owes its merchants. A notice the merchant did
// not acknowledge (no connection, no answer, any other answer) is sent
// again, after payNotice.retryFirst seconds (2), then twice as long each
// time up to payNotice.retryLongest (600), until it is acknowledged or
// payNotice.retryFor seconds (86400) have passed since it was first due. The
// notices are kept for the life of the outbox (a thread of its own sends
// those waiting; it stops with the outbox).
class NoticeOutbox {
public:
    struct Notice {
        std::string url, body, contentType;
        // Whether the merchant's answer acknowledges the notice.
        std::function<bool(const NoticeAnswer&)> acknowledged;
    };

    NoticeOutbox() = default;
    NoticeOutbox(const NoticeOutbox&) = delete;
    NoticeOutbox& operator=(const NoticeOutbox&) = delete;
    ~NoticeOutbox();

    // Sends the notice now, on the caller's thread, and answers whether the
    // merchant acknowledged it; if not, it waits to be sent again.
    bool send(Notice notice);
    // Sends the notice first after the delay, then as any other.
    void sendAfter(Notice notice, std::chrono::milliseconds delay);
    // Notices not yet acknowledged nor given up.
    std::size_t waiting() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Notice notice;
        Clock::time_point due, giveUp;
        std::chrono::milliseconds wait;  // before the attempt after a failed next one
    };
    void keep(Pending pending);
    void run();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Pending> pending_;
    std::size_t sending_ = 0;  // taken out to be sent
    bool stopping_ = false;
    std::thread worker_;
};

// The payments a pay service made, by its own number of each (the
// wallet's trade_no, WeChat Pay's transaction_id), and which of them went
// back to the payer. Thread-safe.
class PaymentLedger {
public:
    void paid(const std::string& number, std::int64_t fen);
    // The payment goes back whole; false when there is no payment of that
    // number and amount, or it went back already.
    bool refund(const std::string& number, std::int64_t fen);
    bool refunded(const std::string& number) const;

private:
    struct Payment {
        std::int64_t fen = 0;
        bool refunded = false;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Payment> payments_;
};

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

    // The vendor's notices to merchants not yet acknowledged.
    std::size_t noticesWaiting() const { return notices_->waiting(); }

    // A merchant gives a payment the vendor made back to the payer, whole
    // and once (PaymentLedger).
    bool refund(const std::string& number, std::int64_t fen) { return payments_->refund(number, fen); }
    bool refunded(const std::string& number) const { return payments_->refunded(number); }

protected:
    VendorPeer(std::vector<std::string> mounts, std::string failMethod, std::string failPattern);
    ~VendorPeer();

    // Where the vendor's notices go out from; its state holds it too.
    const std::shared_ptr<NoticeOutbox>& notices() const { return notices_; }
    // The payments the vendor made; its state holds it too.
    const std::shared_ptr<PaymentLedger>& payments() const { return payments_; }

    // A route answered by the state's member while the state lives, "gone"
    // (503) after, and what it does.
    template <class State>
    void route(const std::string& method, const std::string& pattern, RouteEffect effect,
               const std::shared_ptr<State>& state, Answer (State::*answer)(const RecordedRequest&)) {
        std::weak_ptr<State> weak = state;
        server_.route(method, pattern, effect, [weak, answer](const RecordedRequest& r) {
            auto s = weak.lock();
            return s ? ((*s).*answer)(r) : Answer::text("gone", 503);
        });
    }

private:
    ProductServer server_;
    std::string failMethod_, failPattern_;
    std::shared_ptr<NoticeOutbox> notices_ = std::make_shared<NoticeOutbox>();
    std::shared_ptr<PaymentLedger> payments_ = std::make_shared<PaymentLedger>();
};

}  // namespace peers
