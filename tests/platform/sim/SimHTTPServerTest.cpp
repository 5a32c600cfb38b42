// The simulator's HTTP server on its own: heads it refuses, answers given
// at once or later and in order, and connections that hold nothing: a
// client that leaves while its answer is pending is let go, half requests
// and idle connections end after their timeouts, and a new connection
// makes room when the server is full.
#include <gmock/gmock.h>

#include <mutex>
#include <thread>

#include "platform/sim/SimHTTPServer.h"
#include "tests/platform/sim/LoopbackClient.h"

using namespace pf;
using qvtest::LoopbackClient;
using ::testing::HasSubstr;

namespace {

// Repeats the check every 5 milliseconds until it holds or the time is up. The check runs on the
// test's thread, so it must take the lock itself for anything the handler writes.
bool eventually(const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SimHTTPServerTest : public ::testing::Test {
protected:
    // Guards the two lists below: the handler fills them on the server's side while the test's own
    // thread waits or reads.
    std::mutex mutex;
    std::vector<SimHTTPServer::Request> heard;
    std::vector<std::shared_ptr<SimHTTPServer::Reply>> parked;  // "/wait" is answered by the test

    // Declared after the mutex and the lists, so it is destroyed before them and its handler never
    // outlives what it uses.
    std::unique_ptr<SimHTTPServer> server;
    int port = 0;

    void start(SimHTTPServer::Options options = {}) {
        server = std::make_unique<SimHTTPServer>(
            [this](const SimHTTPServer::Request& req, const std::shared_ptr<SimHTTPServer::Reply>& reply) {
                std::lock_guard lock(mutex);
                heard.push_back(req);
                // Holding the reply keeps the request pending until a test sends an answer.
                if (req.path == "/wait") return parked.push_back(reply);
                SimHTTPServer::Response res;
                // The answer repeats what the server parsed, so a test can check the method, path,
                // parameter and body from the client's side.
                res.body = req.method + " " + req.path + " since=" + req.param("since") + " body=" + req.body;
                reply->send(std::move(res));
            },
            options);
        // Port 0 lets the system choose a free one, so tests do not collide. A failed ASSERT
        // leaves only this helper, not the test that called it.
        port = server->listen(0);
        ASSERT_GT(port, 0);
    }
    std::size_t parkedCount() {
        std::lock_guard lock(mutex);
        return parked.size();
    }
};

TEST_F(SimHTTPServerTest, RefusesHeadsItCannotTrustAndClosesTheConnection) {
    // With a limit of 64, the case that announces 65 bytes is one over. It sends no body at all,
    // so the 413 must come from the announced length.
    start({.maxBody = 64});
    struct Case {
        std::string request;
        int status;
    };
    // Long enough to push the head over the server's limit, for the 431 case.
    const std::string big(20000, 'a');
    const std::vector<Case> cases = {
        {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nContent-Length: 30\r\n\r\nabc", 400},
        {"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: -3\r\n\r\nabc", 400},
        {"POST / HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 501},
        {"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 65\r\n\r\n", 413},
        {"GET / HTTP/1.1\r\nHost: h\r\nX-A: a\r\n b\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost : h\r\n\r\n", 400},
        {"GET /a b HTTP/1.1\r\nHost: h\r\n\r\n", 400},
        {"GET http://h/ HTTP/1.1\r\nHost: h\r\n\r\n", 400},
        {"GET / HTTP/2.0\r\nHost: h\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: h\r\nX-A: " + big + "\r\n\r\n", 431},
    };
    // Each case needs its own connection, because the server closes it after refusing. The
    // messages are cut to 80 characters to keep the long head out of them.
    for (const auto& c : cases) {
        LoopbackClient client(port);
        client.send(c.request);
        EXPECT_EQ(client.status(), c.status) << c.request.substr(0, 80);
        EXPECT_TRUE(client.closedByServer()) << c.request.substr(0, 80);
    }
    // A refused request never reaches the handler.
    EXPECT_TRUE(heard.empty());
}

TEST_F(SimHTTPServerTest, AnswersOneConnectionsRequestsInOrderAtOnceOrLater) {
    start();
    LoopbackClient client(port);
    // Three requests sent together: the second waits for the first's
    // answer, which comes later from another thread.
    client.send(
        "GET /wait HTTP/1.1\r\nHost: h\r\n\r\n"
        "POST /event?since=7 HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello"
        "GET /x HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    // Once the first request is parked, the server has the connection in hand and the silence
    // checked next means something.
    ASSERT_TRUE(eventually([&] { return parkedCount() == 1; }));
    EXPECT_TRUE(client.quiet());
    // The thread holds its own share of the reply, and the join makes sure the answer was sent
    // before the client reads.
    std::thread([reply = parked[0]] {
        SimHTTPServer::Response res;
        res.set("Content-Type", "text/plain");
        res.body = "later";
        reply->send(std::move(res));
        reply->send({});  // only the first answer counts
    }).join();
    // read() returns one answer, measured by its Content-Length, and keeps any further bytes for
    // the next call, so three reads take the three answers apart even if they arrive together.
    std::string in = client.read();
    EXPECT_THAT(in, HasSubstr("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nlater"));
    EXPECT_THAT(client.read(), HasSubstr("\r\n\r\nPOST /event since=7 body=hello"));
    // Only the last request asked for the connection to close, so the two before it had to leave
    // it open.
    std::string last = client.read();
    EXPECT_THAT(last, HasSubstr("Connection: close\r\n"));
    EXPECT_THAT(last, HasSubstr("GET /x since= body="));
    EXPECT_TRUE(client.closedByServer());
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(SimHTTPServerTest, AClientThatLeavesWhileItsAnswerIsPendingIsLetGo) {
    start();
    {
        std::vector<std::unique_ptr<LoopbackClient>> pages;
        for (int i = 0; i < 8; ++i) {
            pages.push_back(std::make_unique<LoopbackClient>(port));
            pages.back()->send("GET /wait HTTP/1.1\r\nHost: h\r\n\r\n");
        }
        // Without this wait the clients could leave before their requests reached the handler, and
        // the case of a pending answer would not be tested.
        ASSERT_TRUE(eventually([&] { return parkedCount() == 8; }));
        EXPECT_EQ(server->connectionCount(), 8u);
    }  // the tabs are closed
    // The test still holds all eight replies, so they report closed because their connections
    // ended, not because anyone let go of them.
    EXPECT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return std::none_of(parked.begin(), parked.end(), [](auto& r) { return r->isOpen(); });
    }));
    EXPECT_TRUE(eventually([&] { return server->connectionCount() == 0; }));
}

TEST_F(SimHTTPServerTest, HalfRequestsAndIdleConnectionsEndAfterTheirTimeouts) {
    start({.requestTimeout = 0.3, .idleTimeout = 0.3});
    // One sends a head without its final blank line, one sends nothing, and one stays connected
    // after a full answer. The first falls under the request timeout, the others wait idle.
    LoopbackClient half(port), idle(port), answered(port);
    half.send("GET / HTTP/1.1\r\nHost: h\r\n");
    answered.send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_EQ(answered.status(), 200);
    // Each wait allows 5 seconds, far beyond the timeouts of 0.3.
    for (auto* c : {&half, &idle, &answered}) EXPECT_TRUE(c->closedByServer());
    EXPECT_TRUE(eventually([&] { return server->connectionCount() == 0; }));
}

TEST_F(SimHTTPServerTest, ANewConnectionMakesRoomWhenTheServerIsFull) {
    start({.maxConnections = 4});
    std::vector<std::unique_ptr<LoopbackClient>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<LoopbackClient>(port));
        // Waiting for each connection to be counted before opening the next fixes their order, so
        // idle[0] is surely the one quiet the longest.
        ASSERT_TRUE(eventually([&] { return server->connectionCount() == idle.size(); }));
    }
    LoopbackClient late(port);
    late.send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
    // The fifth connection is one over the limit of 4, yet it is served.
    EXPECT_EQ(late.status(), 200);
    EXPECT_TRUE(idle[0]->closedByServer()) << "the one quiet the longest";
    // Making room costs a single connection: the other three are neither answered nor closed.
    for (std::size_t i = 1; i < idle.size(); ++i) EXPECT_TRUE(idle[i]->quiet());
}

}  // namespace
