/*
 * Serves one request per connection through a stream that copies the request's head while
 * cpp-httplib parses it. Before the request is routed it is completed: fields with an empty value
 * are added from the copy, and a request without a length is given one and marked. This relies on
 * the parser reading the socket only through the stream, since bytes read elsewhere would be
 * missing from the copy. The socket is shut down and closed here once the request has been
 * processed.
 */
#include "peers/FaithfulHeadServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace peers {

namespace {

// A socket as cpp-httplib's stream, which keeps the bytes of the request's
// head as they are read.
class HeadRecordingStream : public httplib::Stream {
public:
    HeadRecordingStream(socket_t sock, int readMillis, int writeMillis)
        : sock_(sock), readMillis_(readMillis), writeMillis_(writeMillis) {}

    // Bytes still held in buffer_ count as readable; polling the socket alone could wait out the
    // whole timeout while they lie there.
    bool is_readable() const override { return pos_ < buffer_.size() || ready(POLLIN, readMillis_); }
    bool is_writable() const override { return ready(POLLOUT, writeMillis_); }

    ssize_t read(char* ptr, size_t size) override {
        if (pos_ == buffer_.size()) {
            if (!ready(POLLIN, readMillis_)) return -1;
            char chunk[4096];
            ssize_t n = ::recv(sock_, chunk, sizeof chunk, 0);
            if (n <= 0) return n < 0 ? -1 : 0;
            buffer_.assign(chunk, static_cast<std::size_t>(n));
            pos_ = 0;
        }
        std::size_t take = std::min(size, buffer_.size() - pos_);
        std::memcpy(ptr, buffer_.data() + pos_, take);
        // The copy is searched from its beginning after each read, so the blank line is found even
        // when its four bytes come in over several reads.
        if (!headDone_) {
            head_.append(buffer_, pos_, take);
            auto end = head_.find("\r\n\r\n");
            if (end != std::string::npos) {
                // Keeps the "\r\n" of the last field and drops the blank line with whatever
                // follows it: in "A: 1\r\n\r\n" the match is at 4 and 6 bytes remain.
                head_.resize(end + 2);
                headDone_ = true;
            }
        }
        pos_ += take;
        return static_cast<ssize_t>(take);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return ::send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(false, ip, port); }
    socket_t socket() const override { return sock_; }

    // The head's lines after the request line, each ending in "\r\n".
    const std::string& head() const { return head_; }

private:
    bool ready(short events, int millis) const {
        pollfd p{sock_, events, 0};
        int n;
        do n = ::poll(&p, 1, millis);
        while (n < 0 && errno == EINTR);
        // poll also counts an error or a hang-up as an event, so the recv or send that follows is
        // what meets it.
        return n > 0;
    }

    void address(bool remote, std::string& ip, int& port) const {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        auto* a = reinterpret_cast<sockaddr*>(&addr);
        if ((remote ? ::getpeername(sock_, a, &len) : ::getsockname(sock_, a, &len)) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(&addr);
            ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
            port = ntohs(in->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            auto* in = reinterpret_cast<sockaddr_in6*>(&addr);
            ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
            port = ntohs(in->sin6_port);
        }
        ip = text;
    }

    socket_t sock_;
    int readMillis_, writeMillis_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::string head_;
    bool headDone_ = false;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Adds the fields of the head whose value is empty, as cpp-httplib left
// them out.
void addEmptyFields(const std::string& head, httplib::Request& req) {
    std::size_t at = head.find("\r\n");  // past the request line
    while (at != std::string::npos && at + 2 < head.size()) {
        std::size_t start = at + 2, end = head.find("\r\n", start);
        if (end == std::string::npos) break;
        std::string_view line(head.data() + start, end - start);
        auto colon = line.find(':');
        // all_of is true for an empty range, so "X:" passes as well as "X: "; a line that begins
        // with its colon has no name and is passed over.
        if (colon != std::string_view::npos && colon > 0 &&
            std::all_of(line.begin() + static_cast<long>(colon) + 1, line.end(), isBlank))
            req.headers.emplace(std::string(line.substr(0, colon)), "");
        // The "\r\n" that ends this line is also the one before the next line, so the scan goes on
        // from it.
        at = end;
    }
}

int millis(time_t sec, time_t usec) { return static_cast<int>(sec * 1000 + usec / 1000); }

}  // namespace

bool FaithfulHeadServer::process_and_close_socket(socket_t sock) {
    HeadRecordingStream stream(sock, millis(read_timeout_sec_, read_timeout_usec_),
                               millis(write_timeout_sec_, write_timeout_usec_));
    bool closed = true;
    bool ok = process_request(stream, true, closed, [&](httplib::Request& req) {
        // Comes first, so that a Content-Length sent empty is already present in the test below
        // and is not replaced by "0".
        addEmptyFields(stream.head(), req);
        if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
            req.set_header("Content-Length", "0");
            req.set_header(kNoLengthSent, "1");
        }
    });
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace peers
