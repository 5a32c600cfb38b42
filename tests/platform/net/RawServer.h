// A loopback HTTP server for the connection loader's tests that sees the
// request exactly as it came on the wire and answers with bytes the test
// scripts: any status line and fields, a half answer, garbage, nothing
// until it is released, or an answer that drips a byte at a time; and reads
// requests at once or only as far as the test lets it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qvtest {

class RawServer {
public:
    // Answer bytes for a raw request; nullopt closes the connection without
    // a word.
    using Script = std::function<std::optional<std::string>(const std::string& request)>;

    explicit RawServer(Script script) : script_(std::move(script)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 16);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~RawServer() {
        release();
        stopping_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        acceptor_.join();
        {
            // Wakes the workers that wait on kept-alive connections.
            std::lock_guard lock(mutex_);
            for (int c : clients_)
                if (c >= 0) ::shutdown(c, SHUT_RDWR);
        }
        for (auto& t : workers_) t.join();
        for (int c : clients_)
            if (c >= 0) ::close(c);
    }

    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }

    // Requests as they came, in order.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // Connections accepted so far.
    std::size_t connections() {
        std::lock_guard lock(mutex_);
        return clients_.size();
    }

    // While held, answers wait (a server that stalls).
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    // From now on a kept-alive connection whose next request comes after it
    // has stood idle this long is reset, the request unseen, as a proxy or a
    // mobile network that dropped the idle connection without a word does.
    void resetConnectionsIdleFor(double seconds) {
        std::lock_guard lock(mutex_);
        resetIdle_ = seconds;
    }

    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
            dripping_ = false;
            sipping_ = false;
        }
        cv_.notify_all();
    }

    // From now on requests are read only as far as sip() lets, as a server
    // at the end of a slow line takes an upload; the test paces the bytes
    // against its clock. Its connections take little into their buffers
    // ahead of it.
    void sipRequests() {
        int small = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        std::lock_guard lock(mutex_);
        sipping_ = true;
    }
    void sip(std::size_t bytes) {
        {
            std::lock_guard lock(mutex_);
            sips_ += bytes;
        }
        cv_.notify_all();
    }
    // Request bytes read so far.
    std::size_t taken() {
        std::lock_guard lock(mutex_);
        return taken_;
    }

    // From now on an answer goes out as its head (what ends with the blank
    // line) and then one byte of its body per drip(), as a server on a line
    // that barely moves; the test paces the bytes against its clock.
    void dripAnswers() {
        std::lock_guard lock(mutex_);
        dripping_ = true;
    }
    // Body bytes of dripping answers sent so far.
    std::size_t dripped() {
        std::lock_guard lock(mutex_);
        return dripped_;
    }
    void drip(std::size_t bytes = 1) {
        {
            std::lock_guard lock(mutex_);
            drops_ += bytes;
        }
        cv_.notify_all();
    }

private:
    void acceptLoop() {
        while (!stopping_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            {
                std::lock_guard lock(mutex_);
                clients_.push_back(c);
            }
            workers_.emplace_back([this, c] { serve(c); });
        }
    }

    static std::size_t contentLength(const std::string& head) {
        std::string lower;
        for (char ch : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        auto p = lower.find("\r\ncontent-length:");
        return p == std::string::npos ? 0 : std::stoul(head.substr(p + 17));
    }

    // Resets the connection (RST, not FIN) and forgets it.
    void reset(int c) {
        linger hard{1, 0};
        ::setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        {
            std::lock_guard lock(mutex_);
            std::replace(clients_.begin(), clients_.end(), c, -1);
        }
        ::close(c);
    }

    void serve(int c) {
        std::optional<std::chrono::steady_clock::time_point> answered;
        while (true) {
            std::string request;
            char buf[65536];
            std::size_t headEnd = std::string::npos;
            while (headEnd == std::string::npos ||
                   request.size() < headEnd + 4 + contentLength(request.substr(0, headEnd))) {
                ssize_t n = ::recv(c, buf, allowance(sizeof buf), 0);
                if (n <= 0) return;
                took(static_cast<std::size_t>(n));
                if (request.empty() && answered) {
                    std::unique_lock lock(mutex_);
                    const double idle =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - *answered).count();
                    if (resetIdle_ > 0 && idle >= resetIdle_) {
                        lock.unlock();
                        return reset(c);
                    }
                }
                request.append(buf, static_cast<std::size_t>(n));
                headEnd = request.find("\r\n\r\n");
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [&] { return !held_; });
            }
            auto answer = script_(request);
            if (!answer) break;
            send(c, *answer);
            answered = std::chrono::steady_clock::now();
            if (answer->find("Connection: close") != std::string::npos) break;
        }
        ::shutdown(c, SHUT_RDWR);
    }

    // How much the next read may take: all it can, or as far as the sips
    // let (waiting for one).
    std::size_t allowance(std::size_t most) {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return !sipping_ || sips_ > 0 || stopping_; });
        return sipping_ && !stopping_ ? std::min(most, sips_) : most;
    }
    void took(std::size_t bytes) {
        std::lock_guard lock(mutex_);
        taken_ += bytes;
        sips_ -= std::min(sips_, bytes);
    }

    void send(int c, const std::string& answer) {
        std::size_t at = std::min(answer.size(), answer.find("\r\n\r\n") + 4);
        bool dripping;
        {
            std::lock_guard lock(mutex_);
            dripping = dripping_;
        }
        if (!dripping) at = answer.size();
        ::send(c, answer.data(), at, MSG_NOSIGNAL);
        while (at < answer.size()) {
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [&] { return drops_ > 0 || !dripping_ || stopping_; });
                if (stopping_) return;
                if (!dripping_) {
                    lock.unlock();
                    ::send(c, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
                    return;
                }
                --drops_;
            }
            ::send(c, answer.data() + at++, 1, MSG_NOSIGNAL);
            std::lock_guard lock(mutex_);
            ++dripped_;
        }
    }

    Script script_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool held_ = false;
    bool dripping_ = false;
    std::size_t drops_ = 0;  // body bytes a dripping answer may send
    std::size_t dripped_ = 0;
    bool sipping_ = false;
    std::size_t sips_ = 0;  // request bytes a sipping server may read
    std::size_t taken_ = 0;
    double resetIdle_ = 0;  // seconds; 0: kept-alive connections stay
    std::vector<std::string> requests_;
    std::vector<int> clients_;  // closed when the server goes; -1 once reset
};

// "HTTP/1.1 <status>" with the fields and a body with its Content-Length.
inline std::string httpAnswer(int status, const std::vector<std::string>& fields, const std::string& body) {
    std::string s = "HTTP/1.1 " + std::to_string(status) + " X\r\n";
    for (const auto& f : fields) s += f + "\r\n";
    s += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return s;
}

}  // namespace qvtest
