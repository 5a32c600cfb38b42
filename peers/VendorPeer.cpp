/*
 * Posts pay notices to merchants, repeats those not acknowledged, and records payments and their
 * refunds. NoticeOutbox tries a notice on the caller's thread in send; a failed or delayed one
 * goes through keep to a single worker thread, which sends whichever is due first. One mutex
 * guards the queue but is released during a post. VendorPeer passes its calls on to its
 * ProductServer.
 */
#include "peers/VendorPeer.h"

#include <httplib.h>

#include <algorithm>
#include <utility>

#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace peers {

namespace {

// A setting in seconds (fractions allowed), as milliseconds of at least one.
std::chrono::milliseconds secondsSetting(const char* key, double fallback) {
    pf::Value v = pf::Settings::shared().value(key);
    // A setting that is missing or not a number gives the fallback.
    double seconds = v.isNumber() ? v.doubleValue() : fallback;
    // The floor matters for retries: a wait of 0 would stay 0 however often it is doubled, and the
    // worker would resend without pause.
    return std::chrono::milliseconds(std::max<std::int64_t>(1, static_cast<std::int64_t>(seconds * 1000)));
}

}  // namespace

namespace {

// Where the path of the address begins; npos when it names no host and path.
std::size_t pathStart(const std::string& url) {
    auto scheme = url.find("://");
    return scheme == std::string::npos ? std::string::npos : url.find('/', scheme + 3);
}

}  // namespace

bool isNoticeAddress(const std::string& url) { return pathStart(url) != std::string::npos; }

NoticeAnswer postNotice(const std::string& url, const std::string& body, const std::string& contentType) {
    auto slash = pathStart(url);
    if (slash == std::string::npos) return {-1, {}};
    // The client takes scheme and host, and the post takes everything from the slash on.
    httplib::Client client(url.substr(0, slash));
    client.set_connection_timeout(5);
    auto res = client.Post(url.substr(slash), body, contentType);
    if (!res) return {};
    return {res->status, res->body};
}

bool answeredSuccess(const NoticeAnswer& answer) {
    return answer.status == 200 && pf::trimWhitespaceAndNewlines(answer.body) == "success";
}

NoticeOutbox::~NoticeOutbox() {
    {
        // Set under the lock, so the worker cannot miss it between testing stopping_ and starting
        // to wait.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Joined without the lock, which the worker needs in order to leave its loop. A post under way
    // is finished first; notices still waiting are dropped.
    if (worker_.joinable()) worker_.join();
}

bool NoticeOutbox::send(Notice notice) {
    NoticeAnswer heard = postNotice(notice.url, notice.body, notice.contentType);
    // The callback also sees answers with status 0 or -1, so it must cope with an empty body.
    if (notice.acknowledged(heard)) return true;
    // An address that names no server is never reached.
    if (heard.status == -1) return false;
    auto first = secondsSetting("payNotice.retryFirst", 2);
    // Taken after the failed post. By default the next attempt is due in 2 s, the wait after that
    // is 4 s, and the notice is given up 86400 s from now.
    auto now = Clock::now();
    keep({std::move(notice), now + first, now + secondsSetting("payNotice.retryFor", 86400),
          std::min(first * 2, secondsSetting("payNotice.retryLongest", 600))});
    return false;
}

void NoticeOutbox::sendAfter(Notice notice, std::chrono::milliseconds delay) {
    // The delayed attempt is the first one, so the retry waits start at retryFirst and the time to
    // give up counts from due.
    auto due = Clock::now() + delay;
    keep({std::move(notice), due, due + secondsSetting("payNotice.retryFor", 86400),
          secondsSetting("payNotice.retryFirst", 2)});
}

std::size_t NoticeOutbox::waiting() const {
    std::lock_guard lock(mutex_);
    // Includes the notice being posted, which is in neither state for the queue alone.
    return pending_.size() + sending_;
}

void NoticeOutbox::keep(Pending pending) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    pending_.push_back(std::move(pending));
    // Started with the first notice kept, under the lock, so there is one worker at most.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    // The new notice may be due before the one the worker is waiting for, so it must choose again.
    changed_.notify_all();
}

void NoticeOutbox::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        auto next = std::min_element(pending_.begin(), pending_.end(),
                                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (next == pending_.end()) {
            changed_.wait(lock);
            continue;
        }
        if (const Clock::time_point due = next->due; due > Clock::now()) {
            // A copy: the wait takes its time by reference, and a notice kept
            // meanwhile may move every one waiting.
            changed_.wait_until(lock, due);
            continue;
        }
        // Taken out before unlocking: keep may grow the vector during the post and invalidate the
        // iterator.
        Pending p = std::move(*next);
        pending_.erase(next);
        ++sending_;
        lock.unlock();
        NoticeAnswer heard = postNotice(p.notice.url, p.notice.body, p.notice.contentType);
        bool done = p.notice.acknowledged(heard) || heard.status == -1;
        lock.lock();
        --sending_;
        if (done) continue;
        // Sent again after the wait, each wait twice the last up to the
        // longest, until it is time to give up.
        p.due = Clock::now() + p.wait;
        // A notice whose next attempt would come after its time to give up is dropped now.
        if (p.due > p.giveUp) continue;
        // By default the waits run 2, 4, 8 and so on to 512, then stay at 600.
        p.wait = std::min(p.wait * 2, secondsSetting("payNotice.retryLongest", 600));
        pending_.push_back(std::move(p));
    }
}

void PaymentLedger::paid(const std::string& number, std::int64_t fen) {
    std::lock_guard lock(mutex_);
    // Replaces an entry of the same number, including its refunded mark.
    payments_[number] = {fen};
}

bool PaymentLedger::refund(const std::string& number, std::int64_t fen) {
    std::lock_guard lock(mutex_);
    auto found = payments_.find(number);
    // The amount must match exactly, so a partial refund is refused.
    if (found == payments_.end() || found->second.refunded || found->second.fen != fen) return false;
    found->second.refunded = true;
    return true;
}

bool PaymentLedger::refunded(const std::string& number) const {
    std::lock_guard lock(mutex_);
    auto found = payments_.find(number);
    return found != payments_.end() && found->second.refunded;
}

VendorPeer::VendorPeer(std::vector<std::string> mounts, std::string failMethod, std::string failPattern)
    : server_(std::move(mounts)), failMethod_(std::move(failMethod)), failPattern_(std::move(failPattern)) {}

// Stopped before the members go, since notices_ and payments_ are destroyed ahead of server_.
VendorPeer::~VendorPeer() { server_.stop(); }

int VendorPeer::start(int port) { return server_.start(port); }
void VendorPeer::stop() { server_.stop(); }
int VendorPeer::port() const { return server_.port(); }
std::string VendorPeer::baseURL() const { return server_.baseURL(); }
void VendorPeer::fail(Fault fault) { server_.fail(failMethod_, failPattern_, std::move(fault)); }
void VendorPeer::clearFaults() { server_.clearFaults(); }
std::vector<RecordedRequest> VendorPeer::requests() const { return server_.requests(); }
bool VendorPeer::waitForRequests(std::size_t n, double seconds) const { return server_.waitForRequests(n, seconds); }

}  // namespace peers
