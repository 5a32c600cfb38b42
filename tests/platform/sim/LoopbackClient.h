// A bare TCP connection to a loopback port, for what no HTTP client sends:
// half a request, a request with two Host fields, a connection left idle.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace qvtest {

class LoopbackClient {
public:
    explicit LoopbackClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~LoopbackClient() { ::close(fd_); }
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool connected() const { return connected_; }
    void send(std::string_view bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    // The next answer (head and Content-Length body), or what came before
    // the server closed the connection or the bound passed.
    std::string read(double seconds = 5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!whole(buffer_) && std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char chunk[4096];
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
        std::size_t n = whole(buffer_);
        std::string out = n ? buffer_.substr(0, n) : buffer_;
        buffer_.erase(0, out.size());
        return out;
    }
    // The status of the answer that comes, 0 for none.
    int status(double seconds = 5) {
        std::string in = read(seconds);
        return in.size() > 12 && in.rfind("HTTP/1.", 0) == 0 ? std::stoi(in.substr(9, 3)) : 0;
    }
    // True while the server has neither answered nor closed.
    bool quiet() const {
        pollfd p{fd_, POLLIN | POLLRDHUP, 0};
        return ::poll(&p, 1, 0) == 0;
    }
    // True once the server has closed the connection (within the bound).
    bool closedByServer(double seconds = 5) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            if (::recv(fd_, buffer, sizeof buffer, 0) <= 0) return true;
        }
        return false;
    }

private:
    // The length of the first whole answer in the bytes, 0 for none yet.
    static std::size_t whole(const std::string& in) {
        auto end = in.find("\r\n\r\n");
        if (end == std::string::npos) return 0;
        auto at = in.find("Content-Length: ");
        std::size_t length = at == std::string::npos || at > end ? 0 : std::stoul(in.substr(at + 16));
        return in.size() >= end + 4 + length ? end + 4 + length : 0;
    }
    std::string buffer_;
    int fd_ = -1;
    bool connected_ = false;
};

}  // namespace qvtest
