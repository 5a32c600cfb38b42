// The HTTP/1.1 server under the simulator's page, on 127.0.0.1 only.
//
// One thread waits on every connection at once (poll), so nothing a client
// does holds a thread: a page waiting for the screen to change, an idle
// keep-alive connection and a client that sends half a request all wait
// without keeping anyone else waiting. The handler runs on that thread and
// must not block: it answers through the request's Reply at once, or later
// from any thread (after work on the main loop, or when the screen
// changes). A client that goes away while its answer is pending is noticed
// at once: its connection is closed and the Reply says so (isOpen()).
//
// Limits: a request head of 16 KB, a body of maxBody bytes (Content-Length
// only), a request complete within requestTimeout of its first byte, an
// idle keep-alive connection closed after idleTimeout, and at most
// maxConnections at once (a new one closes the one quiet the longest).
// A head that does not parse, with no Host or more than one, or more than
// one Content-Length gets 400; a body sent with a Transfer-Encoding 501;
// each of these closes the connection.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pf {

class SimHTTPServer {
public:
    struct Options {
        std::size_t maxBody = 64 * 1024;
        double requestTimeout = 10;  // seconds from a request's first byte to its last
        double idleTimeout = 5;      // seconds a connection may wait for its next request
        std::size_t maxConnections = 256;
    };

    using Headers = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        std::string method, target, path, query, version, body;
        Headers headers;  // names in lower case, in the order sent
        // The first value of the header ("" when absent); names in any case.
        std::string header(std::string_view name) const;
        std::size_t headerCount(std::string_view name) const;
        // A parameter of the query, as sent (not decoded); "" when absent.
        std::string param(std::string_view name) const;
    };

    struct Response {
        int status = 200;
        Headers headers;
        std::string body;
        Response& set(std::string name, std::string value);
    };

    // The answer to one request; the first send() counts.
    class Reply {
    public:
        void send(Response response);
        // False once the answer went or the client is gone.
        bool isOpen() const;
        struct State;
        explicit Reply(std::shared_ptr<State> state) : state_(std::move(state)) {}

    private:
        std::shared_ptr<State> state_;
    };

    using Handler = std::function<void(const Request&, const std::shared_ptr<Reply>&)>;

    // One request read from the start of the bytes a client sent (blank
    // lines before it allowed): complete, with the bytes it took; or not
    // yet whole; or refused with the status to answer (error).
    struct Parsed {
        bool complete = false;
        int error = 0;
        std::size_t consumed = 0;
        Request request;
    };
    static Parsed parseRequest(std::string_view bytes, std::size_t maxBody);

    explicit SimHTTPServer(Handler handler);
    SimHTTPServer(Handler handler, Options options);
    ~SimHTTPServer();
    SimHTTPServer(const SimHTTPServer&) = delete;
    SimHTTPServer& operator=(const SimHTTPServer&) = delete;

    // Called on the server's thread a few times a second (for timeouts of
    // answers the handler keeps); set before listen().
    void setTick(std::function<void()> tick);

    // Listens on 127.0.0.1 at the port (0: a free one) and serves on a
    // thread of its own; answers the bound port, or -1.
    int listen(int port);
    // Closes every connection and ends the thread; pending Replies go
    // nowhere.
    void stop();
    // The port listened on (set before the first request can come), or -1.
    int port() const;
    // Connections open now (for tests).
    std::size_t connectionCount() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace pf
