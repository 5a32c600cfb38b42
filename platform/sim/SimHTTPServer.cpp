/*
 * Serves HTTP on the loopback address from one poll thread, which does all reading, parsing and
 * writing. Bytes pass through readFrom() and parse() to the handler; its answer returns through
 * Reply::send() and a locked outbox to deliverOutbox(), which finds the connection and writes to
 * it. A connection serves one request at a time, and bytes of the next wait in its input buffer.
 * While the thread runs, others reach it only through the outbox, the atomics and the wake pipe.
 * setTick() has to come before listen(), and stop() joins the thread before closing the
 * descriptors it polls.
 */
#include "platform/sim/SimHTTPServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace pf {

namespace {
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxHead = 16 * 1024;
constexpr auto kTurn = std::chrono::milliseconds(250);  // ticks and timeouts are checked at least this often
constexpr auto kDrain = std::chrono::seconds(1);        // after a last answer, before the connection is closed

Clock::duration seconds(double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
}

// Changes ASCII letters only, whatever the locale, which is what header names need.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// True for a name HTTP allows as a method or header: visible ASCII without separators. A blank
// fails, so a folded line or "Host : a" is refused by its name.
bool isToken(std::string_view s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (c <= 32 || c >= 127 ||
            std::string_view("\"(),/:;<=>?@[\\]{}").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

const char* reason(int status) {
    static const std::pair<int, const char*> reasons[] = {
        {200, "OK"},
        {400, "Bad Request"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {408, "Request Timeout"},
        {413, "Content Too Large"},
        {421, "Misdirected Request"},
        {431, "Request Header Fields Too Large"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {503, "Service Unavailable"},
    };
    for (const auto& [code, text] : reasons)
        if (code == status) return text;
    return "Status";
}

// A line break inside a header would start another header or end the head; "a\r\nb" goes out as
// "ab".
std::string withoutLineBreaks(std::string s) {
    std::erase_if(s, [](char c) { return c == '\r' || c == '\n'; });
    return s;
}
}  // namespace

// Shared by the Reply, which any thread may hold, and the connection that waits for it. Its
// address identifies the request in deliverOutbox(). The server is held weakly, so a Reply kept
// for long does not keep it alive.
struct SimHTTPServer::Reply::State {
    std::weak_ptr<SimHTTPServer::Impl> server;
    std::atomic<bool> done{false};  // answered, or the client is gone
};

struct SimHTTPServer::Impl : std::enable_shared_from_this<Impl> {
    // Goes from reading to pending to writing, then back to reading or on to draining. A closed
    // one stays in the list until the end of the turn, so loops over the list stay valid.
    struct Connection {
        int fd = -1;
        std::string in, out;
        // How much of out has been sent; the two are reset together once everything has gone.
        std::size_t outAt = 0;
        std::shared_ptr<Reply::State> pending;  // the request the handler has not answered yet
        bool keepAlive = true, headOnly = false, closeAfterWrite = false, closed = false;
        // Answered and shut for sending: what still comes is read and dropped.
        bool draining = false;
        Clock::time_point active = Clock::now();   // last byte in or out
        std::optional<Clock::time_point> started;  // first byte of the request being read
    };

    Handler handler;
    Options options;
    std::function<void()> tick;
    int listenFd = -1, wakeRead = -1, wakeWrite = -1;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> count{0};
    std::atomic<int> port{-1};
    std::vector<std::unique_ptr<Connection>> connections;  // the server's thread only

    std::mutex outboxMutex;
    std::vector<std::pair<std::shared_ptr<Reply::State>, Response>> outbox;

    void post(std::shared_ptr<Reply::State> state, Response response) {
        {
            std::lock_guard lock(outboxMutex);
            outbox.emplace_back(std::move(state), std::move(response));
        }
        // Woken only after the answer is in the outbox and the lock is free; a wake before that
        // could find nothing and leave the answer waiting for the next turn.
        wake();
    }
    void wake() {
        char b = 1;
        // The result can be ignored: the pipe does not block, and a full one already holds bytes
        // that wake poll.
        [[maybe_unused]] auto n = ::write(wakeWrite, &b, 1);
    }

    void run();
    void acceptAll();
    void readFrom(Connection& c);
    void writeTo(Connection& c);
    void parse(Connection& c);
    void answer(Connection& c, const Response& response);
    void fail(Connection& c, int status);
    void close(Connection& c);
    void deliverOutbox();
    void expire(Clock::time_point now);
};

std::string SimHTTPServer::Request::header(std::string_view name) const {
    std::string n = lower(name);
    for (const auto& [k, v] : headers)
        if (k == n) return v;
    return {};
}

std::size_t SimHTTPServer::Request::headerCount(std::string_view name) const {
    std::string n = lower(name);
    return static_cast<std::size_t>(
        std::count_if(headers.begin(), headers.end(), [&](auto& h) { return h.first == n; }));
}

std::string SimHTTPServer::Request::param(std::string_view name) const {
    for (const auto& item : componentsSeparatedByString(query, "&")) {
        auto eq = item.find('=');
        // A parameter without "=" reads like an absent one: for "v=12&w", v gives "12" and w gives
        // "".
        if (item.substr(0, eq) == name) return eq == std::string::npos ? std::string() : item.substr(eq + 1);
    }
    return {};
}

SimHTTPServer::Response& SimHTTPServer::Response::set(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

void SimHTTPServer::Reply::send(Response response) {
    // The exchange lets one caller through even when threads race. close() sets the same flag, so
    // an answer for a client that has gone stops here.
    if (state_->done.exchange(true)) return;
    if (auto server = state_->server.lock()) server->post(state_, std::move(response));
}

bool SimHTTPServer::Reply::isOpen() const { return !state_->done.load(); }

void SimHTTPServer::Impl::run() {
    std::vector<pollfd> fds;
    auto lastTick = Clock::now();
    while (!stopping) {
        fds.clear();
        // Slot 0 is the listener, slot 1 the wake pipe, and connection i has slot i + 2.
        fds.push_back({listenFd, POLLIN, 0});
        fds.push_back({wakeRead, POLLIN, 0});
        for (auto& c : connections) {
            short events = POLLIN | POLLRDHUP;
            // Asked for only while bytes wait: an idle socket is nearly always writable, and poll
            // would return at once each turn.
            if (c->outAt < c->out.size()) events |= POLLOUT;
            fds.push_back({c->fd, events, 0});
        }
        int ready = ::poll(fds.data(), fds.size(), static_cast<int>(kTurn.count()));
        if (stopping) break;
        // An interrupted poll goes on with all revents still zero, so nothing is read but the
        // timeouts are still checked.
        if (ready < 0 && errno != EINTR) {
            logLine("SimHTTPServer: poll failed: " + std::to_string(errno));
            break;
        }
        if (fds[1].revents & POLLIN) {
            char buffer[256];
            // Empties the pipe, since bytes left in it would make each following poll return at
            // once.
            while (::read(wakeRead, buffer, sizeof buffer) > 0) {}
        }
        // Connections made this turn come after the ones polled.
        std::size_t polled = connections.size();
        for (std::size_t i = 0; i < polled; ++i) {
            short r = fds[i + 2].revents;
            Connection& c = *connections[i];
            // Hang-ups and errors go to readFrom() too, where recv reports them and the connection
            // is closed.
            if (r & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) readFrom(c);
            if (!c.closed && (r & POLLOUT)) writeTo(c);
        }
        if (fds[0].revents & POLLIN) acceptAll();
        deliverOutbox();
        auto now = Clock::now();
        expire(now);
        // The only place in the loop that removes connections; doing it earlier would shift them
        // against their slots in fds.
        std::erase_if(connections, [](const auto& c) { return c->closed; });
        count = connections.size();
        if (tick && now - lastTick >= kTurn) {
            lastTick = now;
            tick();
            // Sends what the tick answered now, not a turn later.
            deliverOutbox();
        }
    }
    // close() also marks pending Replies as done, so their holders see isOpen() turn false.
    for (auto& c : connections) close(*c);
    connections.clear();
    count = 0;
}

void SimHTTPServer::Impl::acceptAll() {
    for (;;) {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // Small answers go out at once instead of being held back to be joined with later ones.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Counts only open ones, because those closed this turn are still in the list.
        std::size_t open = static_cast<std::size_t>(
            std::count_if(connections.begin(), connections.end(), [](const auto& c) { return !c->closed; }));
        if (open >= options.maxConnections) {
            // The connection quiet the longest makes room, one waiting for
            // no answer before one that does.
            Connection* quiet = nullptr;
            for (auto& c : connections) {
                if (c->closed) continue;
                // With one connection pending and quiet for 9 seconds and another not pending and
                // quiet for 2, the second is closed; the times decide only between two of the same
                // kind.
                if (!quiet || (!c->pending && quiet->pending) ||
                    (!c->pending == !quiet->pending && c->active < quiet->active))
                    quiet = c.get();
            }
            if (quiet) close(*quiet);
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        connections.push_back(std::move(c));
    }
}

void SimHTTPServer::Impl::readFrom(Connection& c) {
    char buffer[16 * 1024];
    for (;;) {
        ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        // Leaves active alone, so data still arriving does not extend the drain time.
        if (n > 0 && c.draining) continue;
        if (n > 0) {
            c.in.append(buffer, static_cast<std::size_t>(n));
            c.active = Clock::now();
            // The most one request takes after any blank lines: 16384 for the head, 4 for the
            // blank line and maxBody, with the default 65536 making 81924 bytes.
            if (c.in.size() > kMaxHead + options.maxBody + 4) break;  // parse() refuses it
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 && errno == EINTR) continue;
        // The client has gone (or shut its side): nothing more will come,
        // and an answer still pending has nobody to go to.
        close(c);
        return;
    }
    // While an answer is due or being written, new bytes stay in c.in until writeTo() has finished
    // and parses them. A client that piles up more than the limit meanwhile is closed.
    if (!c.pending && c.outAt >= c.out.size()) parse(c);
    else if (c.in.size() > kMaxHead + options.maxBody + 4) close(c);
}

void SimHTTPServer::Impl::writeTo(Connection& c) {
    while (c.outAt < c.out.size()) {
        // Without MSG_NOSIGNAL, writing to a client that has gone would raise SIGPIPE, which by
        // default ends the process.
        ssize_t n = ::send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt, MSG_NOSIGNAL);
        if (n > 0) {
            c.outAt += static_cast<std::size_t>(n);
            c.active = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The socket is full: the rest stays in out, and run() asks for POLLOUT until it has gone.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        close(c);
        return;
    }
    c.out.clear();
    c.outAt = 0;
    if (c.closeAfterWrite) {
        // The client reads the last answer before the connection goes:
        // closing with its bytes unread would reset the connection and
        // could lose the answer.
        ::shutdown(c.fd, SHUT_WR);
        c.draining = true;
        c.active = Clock::now();
        return;
    }
    // The handler's answer goes through the outbox and not straight back into writeTo(), so a row
    // of queued requests does not nest calls here.
    parse(c);  // a request that came while this answer was on its way
}

// Keeps no state between calls: parse() hands it the whole buffer again whenever more has come.
// Neither complete nor error set means wait for more.
SimHTTPServer::Parsed SimHTTPServer::parseRequest(std::string_view bytes, std::size_t maxBody) {
    Parsed out;
    auto refuse = [&](int status) {
        out.error = status;
        return out;
    };
    std::size_t at = bytes.find_first_not_of("\r\n");
    if (at == std::string_view::npos) return out;
    std::size_t end = bytes.find("\r\n\r\n", at);
    if (end == std::string_view::npos) return bytes.size() - at > kMaxHead ? refuse(431) : out;
    if (end - at > kMaxHead) return refuse(431);

    Request& req = out.request;
    std::vector<std::string> lines = componentsSeparatedByString(bytes.substr(at, end - at), "\r\n");
    std::vector<std::string> first = componentsSeparatedByString(lines[0], " ");
    // Exactly three parts, so "GET /a b HTTP/1.1" is refused. The target must be a path; a full
    // address or "*" is not taken.
    if (first.size() != 3 || !isToken(first[0]) || first[1].empty() || first[1][0] != '/' ||
        (first[2] != "HTTP/1.1" && first[2] != "HTTP/1.0"))
        return refuse(400);
    for (unsigned char ch : first[1])
        if (ch <= 32 || ch >= 127) return refuse(400);
    req.method = first[0];
    req.target = first[1];
    req.version = first[2];
    auto q = req.target.find('?');
    req.path = req.target.substr(0, q);
    if (q != std::string::npos) req.query = req.target.substr(q + 1);

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        auto colon = line.find(':');
        // No folded lines, no blank before the colon.
        if (colon == std::string::npos || !isToken(std::string_view(line).substr(0, colon))) return refuse(400);
        std::string value = trimWhitespaceAndNewlines(line.substr(colon + 1));
        for (unsigned char ch : value)
            if ((ch < 32 && ch != '\t') || ch == 127) return refuse(400);
        req.headers.emplace_back(lower(line.substr(0, colon)), std::move(value));
    }
    std::size_t hosts = req.headerCount("host");
    if (hosts > 1 || (req.version == "HTTP/1.1" && hosts == 0)) return refuse(400);
    // Such a body is not measured by Content-Length; read on regardless, its bytes would be taken
    // for the next request.
    if (req.headerCount("transfer-encoding")) return refuse(501);
    std::size_t length = 0;
    if (std::size_t n = req.headerCount("content-length"); n > 1) {
        return refuse(400);
    } else if (n == 1) {
        std::string v = req.header("content-length");
        // Nine digits at most keep the value below 1000000000, so stoul cannot overflow, and the
        // digit check keeps out signs and blanks that stoul would accept.
        if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos) return refuse(400);
        length = std::stoul(v);
        if (length > maxBody) return refuse(413);
    }
    // Counted from the start of bytes, skipped blank lines included: with end at 100 and a length
    // of 20, the request is whole at 124 bytes and consumes them all.
    if (bytes.size() < end + 4 + length) return out;  // the rest of the body is on its way
    req.body = std::string(bytes.substr(end + 4, length));
    out.complete = true;
    out.consumed = end + 4 + length;
    return out;
}

void SimHTTPServer::Impl::parse(Connection& c) {
    if (c.closed || c.pending || c.closeAfterWrite || c.draining) return;
    // Stray line breaks do not start a request, so the connection stays under the idle timeout.
    if (c.in.find_first_not_of("\r\n") == std::string::npos) {
        c.in.clear();
        c.started.reset();
        return;
    }
    // Set once per request and not renewed as bytes come, so a client sending a byte now and then
    // still meets requestTimeout.
    if (!c.started) c.started = Clock::now();
    Parsed parsed = parseRequest(c.in, options.maxBody);
    if (parsed.error) return fail(c, parsed.error);
    if (!parsed.complete) return;
    c.in.erase(0, parsed.consumed);
    c.started.reset();

    const Request& req = parsed.request;
    std::string connection = lower(req.header("connection"));
    // HTTP/1.1 keeps the connection unless told to close; HTTP/1.0 closes it unless asked to keep
    // it alive.
    c.keepAlive = req.version == "HTTP/1.1" ? connection.find("close") == std::string::npos
                                            : connection.find("keep-alive") != std::string::npos;
    c.headOnly = req.method == "HEAD";
    // Has to be in place before the handler runs, because deliverOutbox() finds the connection by
    // this state.
    c.pending = std::make_shared<Reply::State>();
    c.pending->server = weak_from_this();
    auto reply = std::make_shared<Reply>(c.pending);
    try {
        handler(req, reply);
    } catch (const std::exception& e) {
        logLine(std::string("SimHTTPServer: the handler failed: ") + e.what());
        Response r;
        r.status = 500;
        // Counts only if the handler had not answered before it threw; otherwise the first answer
        // stands.
        reply->send(std::move(r));
    }
}

void SimHTTPServer::Impl::answer(Connection& c, const Response& r) {
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
    for (const auto& [name, value] : r.headers)
        head += withoutLineBreaks(name) + ": " + withoutLineBreaks(value) + "\r\n";
    // Added here for each answer, so handlers need not set it. For HEAD it still gives the size of
    // the body that is left out.
    head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    if (!c.keepAlive) head += "Connection: close\r\n";
    head += "\r\n";
    c.out += head;
    if (!c.headOnly) c.out += r.body;
    c.closeAfterWrite = !c.keepAlive;
    // Cleared before writing: writeTo() may go on to parse the next request, and parse() returns
    // at once while one is pending.
    c.pending.reset();
    writeTo(c);
}

void SimHTTPServer::Impl::fail(Connection& c, int status) {
    // After a refused request nobody can tell where the next one starts, so the rest is dropped
    // and the connection ends after this answer.
    c.in.clear();
    c.keepAlive = false;
    c.headOnly = false;
    Response r;
    r.status = status;
    r.set("Content-Type", "text/plain; charset=utf-8");
    r.body = reason(status);
    answer(c, r);
}

void SimHTTPServer::Impl::close(Connection& c) {
    if (c.closed) return;
    c.closed = true;
    // Set before the state is let go, so the Reply's holder learns that the client is gone.
    if (c.pending) c.pending->done = true;
    c.pending.reset();
    ::close(c.fd);
}

void SimHTTPServer::Impl::deliverOutbox() {
    std::vector<std::pair<std::shared_ptr<Reply::State>, Response>> ready;
    {
        std::lock_guard lock(outboxMutex);
        // Takes the answers out so that none is written under the lock: writing can lead to the
        // next request's handler, whose send() locks the same mutex and would deadlock.
        ready.swap(outbox);
    }
    // An answer whose connection has closed meanwhile matches none and is dropped.
    for (auto& [state, response] : ready)
        for (auto& c : connections)
            if (!c->closed && c->pending == state) {
                answer(*c, response);
                break;
            }
}

void SimHTTPServer::Impl::expire(Clock::time_point now) {
    for (auto& c : connections) {
        // No timeout applies while the handler owes an answer, so one that keeps a Reply has to
        // answer it in the end.
        if (c->closed || c->pending) continue;
        if (c->draining) {
            if (now - c->active > kDrain) close(*c);
            continue;
        }
        bool writing = c->outAt < c->out.size();
        if (writing || c->started) {
            // Writing is timed from the last byte moved, reading from the request's start. At 10
            // seconds, a steady slow download goes on, while a request begun 11 seconds ago is
            // closed even if a byte has just come.
            if (now - (writing ? c->active : *c->started) > seconds(options.requestTimeout)) close(*c);
        } else if (now - c->active > seconds(options.idleTimeout)) {
            close(*c);
        }
    }
}

SimHTTPServer::SimHTTPServer(Handler handler, Options options) : impl_(std::make_shared<Impl>()) {
    impl_->handler = std::move(handler);
    impl_->options = options;
}

SimHTTPServer::SimHTTPServer(Handler handler) : SimHTTPServer(std::move(handler), Options()) {}

SimHTTPServer::~SimHTTPServer() { stop(); }

void SimHTTPServer::setTick(std::function<void()> tick) { impl_->tick = std::move(tick); }

int SimHTTPServer::listen(int port) {
    if (impl_->thread.joinable()) return -1;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t size = sizeof a;
    int pipe[2];
    // The pipe is made last, so a failure at any step leaves only fd to close. getsockname puts
    // the port the system chose into a when 0 was asked for.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 128) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0 || ::pipe2(pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        ::close(fd);
        return -1;
    }
    impl_->listenFd = fd;
    impl_->wakeRead = pipe[0];
    impl_->wakeWrite = pipe[1];
    impl_->stopping = false;
    impl_->port = ntohs(a.sin_port);
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
    return impl_->port;
}

// Must not be called from the handler or the tick, since a thread cannot join itself. The flag is
// set before the wake so that the woken loop sees it, and the descriptors are closed after the
// join so that the loop never polls a closed one.
void SimHTTPServer::stop() {
    if (!impl_->thread.joinable()) return;
    impl_->stopping = true;
    impl_->wake();
    impl_->thread.join();
    impl_->port = -1;
    for (int* fd : {&impl_->listenFd, &impl_->wakeRead, &impl_->wakeWrite}) {
        ::close(*fd);
        *fd = -1;
    }
    std::lock_guard lock(impl_->outboxMutex);
    // Answers left over must not wait for a later listen() on the same object.
    impl_->outbox.clear();
}

int SimHTTPServer::port() const { return impl_->port.load(); }

// Refreshed once per turn of the loop, so it can lag behind a connection just made or closed.
std::size_t SimHTTPServer::connectionCount() const { return impl_->count.load(); }

}  // namespace pf
