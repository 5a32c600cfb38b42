// An exchange ends when it stalls, not when it is long: besides its
// request's time-out, which counts only silence, one that moves too little
// over a window (an answer that keeps dripping, an upload the other end no
// longer takes) ends as a time-out, while one that keeps moving (a picture
// going up on a slow line) runs on past the window, on the steady clock,
// through the loader and the HTTP client alike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/NSURLConnection.h"
#include "platform/net/NSURLError.h"
#include "tests/platform/net/RawServer.h"
#include "tests/support/TestSupport.h"

using namespace pf;
using qvtest::httpAnswer;
using qvtest::RawServer;

namespace transfer_stall_test {

struct Ending {
    bool done = false;
    std::optional<NSError> error;
    std::string body;
};

struct Loading : NSURLConnectionDelegate {
    std::shared_ptr<Ending> ending = std::make_shared<Ending>();
    void connectionDidReceiveData(NSURLConnection&, const std::string& d) override { ending->body += d; }
    void connectionDidFinishLoading(NSURLConnection&) override { ending->done = true; }
    void connectionDidFailWithError(NSURLConnection&, const NSError& e) override {
        ending->error = e;
        ending->done = true;
    }
};

// Starts the request one way and hands back how it ended; the returned
// holder keeps what must live until then.
using Sender = std::function<std::shared_ptr<Ending>(const NSURLRequest&, std::shared_ptr<void>& keep)>;

std::shared_ptr<Ending> byLoader(const NSURLRequest& request, std::shared_ptr<void>& keep) {
    auto delegate = std::make_shared<Loading>();
    keep = NSURLConnection::connectionWithRequest_forTesting(request, delegate);
    return delegate->ending;
}

std::shared_ptr<Ending> byClient(const NSURLRequest& request, std::shared_ptr<void>& keep) {
    auto client = HTTPRequestOperationManager::manager();
    auto serializer = HTTPResponseSerializer::serializer();
    serializer->setAcceptableContentTypes(std::nullopt);
    client->setResponseSerializer(serializer);
    auto ending = std::make_shared<Ending>();
    auto op = client->HTTPRequestOperationWithRequest(
        request,
        [ending](HTTPRequestOperation& o, const Value&) {
            ending->body = o.responseData();
            ending->done = true;
        },
        [ending](HTTPRequestOperation&, const NSError& e) {
            ending->error = e;
            ending->done = true;
        });
    client->operationQueue().addOperation(op);
    keep = client;
    return ending;
}

class TransferStallTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        qvtest::AppTest::SetUp();
        Settings::shared().set("net.stallWindow", Value(60));
    }

    // Lets the server send one more byte a second on the clock, each byte on
    // the wire before the clock moves, for `seconds`.
    static void dripFor(RawServer& server, int seconds) {
        for (int s = 0; s < seconds; ++s) {
            const std::size_t before = server.dripped();
            server.drip();
            ASSERT_TRUE(qvtest::waitFor([&] { return server.dripped() > before; }, 2));
            RunLoop::main().advance(1);
            RunLoop::main().runFor(0.002);
        }
    }
    // Lets the server take `perSecond` more bytes of the request a second on
    // the clock, each taken before the clock moves, for `seconds`.
    static void sipFor(RawServer& server, int seconds, std::size_t perSecond) {
        for (int s = 0; s < seconds; ++s) {
            const std::size_t before = server.taken();
            server.sip(perSecond);
            ASSERT_TRUE(qvtest::waitFor([&] { return server.taken() >= before + perSecond; }, 2));
            RunLoop::main().advance(1);
            RunLoop::main().runFor(0.002);
        }
    }
    // A server that answers an upload with how many body bytes it took.
    static RawServer::Script countsTheBody() {
        return [](const std::string& request) {
            const std::size_t body = request.size() - (request.find("\r\n\r\n") + 4);
            return httpAnswer(200, {"Content-Type: text/plain"}, std::to_string(body));
        };
    }
    // Sixteen megabytes going up: far more than the line takes in the
    // time a test runs, however much the connection's buffers hold.
    static NSURLRequest upload(const RawServer& server, TimeInterval timeout) {
        NSURLRequest request(server.url("/upload"), NSURLRequestCachePolicy::UseProtocolCachePolicy, timeout);
        request.setHTTPMethod("POST");
        request.setHTTPBody(std::string(kUploadBytes, 'p'));
        return request;
    }
    static constexpr std::size_t kUploadBytes = 16 << 20;
    static constexpr std::size_t kLineSpeed = 128 << 10;  // bytes a second
};

struct Way {
    const char* name;
    Sender send;
    const char* method;
};

const Way kWays[] = {
    {"the loader", byLoader, "GET"},
    {"the HTTP client", byClient, "GET"},
    {"the HTTP client, a change", byClient, "POST"},
};

const Way kUploads[] = {
    {"the loader", byLoader, "POST"},
    {"the HTTP client", byClient, "POST"},
};

}  // namespace transfer_stall_test

using namespace transfer_stall_test;

TEST_F(TransferStallTest, AnAnswerThatKeepsDrippingEndsAsATimeOutOnceItHasStalledForTheWindow) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        // Two kilobytes at a byte a second: half an hour of an answer.
        RawServer server(
            [](const std::string&) { return httpAnswer(200, {"Content-Type: text/plain"}, std::string(2048, 'x')); });
        server.dripAnswers();
        NSURLRequest request(server.url("/list"), NSURLRequestCachePolicy::UseProtocolCachePolicy, 20);
        request.setHTTPMethod(way.method);
        std::shared_ptr<void> keep;
        auto ending = way.send(request, keep);
        ASSERT_TRUE(qvtest::waitFor([&] { return server.requests().size() == 1; }));

        // Never silent for its 20 s, it runs on for the window...
        dripFor(server, 59);
        RunLoop::main().runFor(0.02);
        EXPECT_FALSE(ending->done) << "a dripping answer is judged over a whole window";
        // ...and ends there, as any time-out does.
        RunLoop::main().advance(1.5);
        ASSERT_TRUE(qvtest::waitFor([&] { return ending->done; }, 2));
        ASSERT_TRUE(ending->error);
        EXPECT_EQ(ending->error->code(), NSURLErrorTimedOut);
        EXPECT_EQ(ending->error->localizedDescription(), "The request timed out.");
        server.release();
    }
}

TEST_F(TransferStallTest, ASlowAnswerWithinTheWindowComesWhole) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        RawServer server(
            [](const std::string&) { return httpAnswer(200, {"Content-Type: text/plain"}, std::string(50, 'y')); });
        server.dripAnswers();
        NSURLRequest request(server.url("/list"), NSURLRequestCachePolicy::UseProtocolCachePolicy, 20);
        request.setHTTPMethod(way.method);
        std::shared_ptr<void> keep;
        auto ending = way.send(request, keep);
        ASSERT_TRUE(qvtest::waitFor([&] { return server.requests().size() == 1; }));
        dripFor(server, 50);
        ASSERT_TRUE(qvtest::waitFor([&] { return ending->done; }, 2));
        EXPECT_FALSE(ending->error);
        EXPECT_EQ(ending->body, std::string(50, 'y'));
    }
}

TEST_F(TransferStallTest, TheWindowIsASetting) {
    Settings::shared().set("net.stallWindow", Value(5));
    RawServer server([](const std::string&) { return httpAnswer(200, {}, std::string(100, 'z')); });
    server.dripAnswers();
    std::shared_ptr<void> keep;
    auto ending = byLoader(NSURLRequest(server.url("/"), NSURLRequestCachePolicy::UseProtocolCachePolicy, 20), keep);
    ASSERT_TRUE(qvtest::waitFor([&] { return server.requests().size() == 1; }));
    dripFor(server, 4);
    RunLoop::main().runFor(0.02);
    EXPECT_FALSE(ending->done);
    RunLoop::main().advance(1.5);
    ASSERT_TRUE(qvtest::waitFor([&] { return ending->done; }, 2));
    ASSERT_TRUE(ending->error);
    EXPECT_EQ(ending->error->code(), NSURLErrorTimedOut);
    server.release();
}

// A picture going up on a slow line, steadily, for longer than the window
// and on past a minute: it keeps moving, so it runs on and comes through.
TEST_F(TransferStallTest, AnUploadThatKeepsMovingRunsPastTheWindowAndComesThrough) {
    for (const Way& way : kUploads) {
        SCOPED_TRACE(way.name);
        RawServer server(countsTheBody());
        server.sipRequests();
        std::shared_ptr<void> keep;
        auto ending = way.send(upload(server, 20), keep);
        sipFor(server, 75, kLineSpeed);
        RunLoop::main().runFor(0.02);
        ASSERT_FALSE(ending->done) << (ending->error ? ending->error->localizedDescription() : "answered");
        // The line clears: the rest goes up at once and the answer comes.
        server.release();
        ASSERT_TRUE(qvtest::waitFor([&] { return ending->done; }, 10));
        EXPECT_FALSE(ending->error);
        EXPECT_EQ(ending->body, std::to_string(kUploadBytes));
    }
}

// The other end stops taking the upload, and the line stops moving: not
// silent for the request's time-out (ten minutes), it ends as a time-out
// once it has moved too little for a whole window, not before.
TEST_F(TransferStallTest, AnUploadThatStopsMovingEndsAsATimeOutOnceItHasStalledForTheWindow) {
    for (const Way& way : kUploads) {
        SCOPED_TRACE(way.name);
        RawServer server(countsTheBody());
        server.sipRequests();
        std::shared_ptr<void> keep;
        auto ending = way.send(upload(server, 600), keep);
        sipFor(server, 10, kLineSpeed);
        for (int s = 0; s < 58; ++s) {
            RunLoop::main().advance(1);
            RunLoop::main().runFor(0.002);
        }
        EXPECT_FALSE(ending->done) << "it moved within the window";
        for (int s = 0; s < 60 && !ending->done; ++s) {
            RunLoop::main().advance(1);
            qvtest::waitFor([&] { return ending->done; }, 0.01);
        }
        ASSERT_TRUE(ending->done) << "a stalled upload runs on";
        ASSERT_TRUE(ending->error);
        EXPECT_EQ(ending->error->code(), NSURLErrorTimedOut);
        server.release();
    }
}
