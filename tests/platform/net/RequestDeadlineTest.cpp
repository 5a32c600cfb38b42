// Every exchange has a whole deadline besides its request's time-out, which
// counts only silence: an answer that keeps dripping ends as a time-out at
// the deadline, on the application clock, through the loader and the HTTP
// client alike.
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

namespace request_deadline_test {

// Runs requests against a loopback server that releases its answer byte by byte, and steps the
// application clock between bytes. A Sender starts the request and returns a shared Ending, which
// the delegate or the client's callbacks fill in; the test polls done, then reads error or body.
// The order matters: dripping is switched on before the request is sent, and the clock is stepped
// once the server has logged the request. The total of steps is then set against the deadline
// setting, with gaps well below the request's own 20 s time-out.
struct Ending {
    bool done = false;
    std::optional<NSError> error;
    std::string body;
};

// The record is held by pointer so that a test can go on reading it apart from the delegate that
// writes it. Data may come in several pieces, so the body is appended to, not replaced.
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

// The connection goes out through keep, as the caller has only the Ending otherwise.
std::shared_ptr<Ending> byLoader(const NSURLRequest& request, std::shared_ptr<void>& keep) {
    auto delegate = std::make_shared<Loading>();
    keep = NSURLConnection::connectionWithRequest_forTesting(request, delegate);
    return delegate->ending;
}

std::shared_ptr<Ending> byClient(const NSURLRequest& request, std::shared_ptr<void>& keep) {
    auto client = HTTPRequestOperationManager::manager();
    auto serializer = HTTPResponseSerializer::serializer();
    // The dripped answers are text/plain, so no list of acceptable types is set.
    serializer->setAcceptableContentTypes(std::nullopt);
    client->setResponseSerializer(serializer);
    auto ending = std::make_shared<Ending>();
    auto op = client->HTTPRequestOperationWithRequest(
        request,
        [ending](HTTPRequestOperation& o, const Value&) {
            // Unlike the loader's delegate, this takes the body in one go, once the operation has
            // succeeded.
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

class RequestDeadlineTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        qvtest::AppTest::SetUp();
        // The tests count their steps against this value: 59 s falls short of it, 60.5 s passes
        // it.
        Settings::shared().set("net.requestDeadline", Value(60));
    }

    // Lets the server send one more byte a second on the clock, each byte on
    // the wire before the clock moves, for `seconds`.
    static void dripFor(RawServer& server, int seconds) {
        for (int s = 0; s < seconds; ++s) {
            // The count is read before the drip; read after it, the byte might already be counted
            // and the wait would never see a rise.
            const std::size_t before = server.dripped();
            server.drip();
            // A failed assertion here leaves only this helper, and the calling test carries on.
            ASSERT_TRUE(qvtest::waitFor([&] { return server.dripped() > before; }, 2));
            RunLoop::main().advance(1);
            RunLoop::main().runFor(0.002);
        }
    }
};

struct Way {
    const char* name;
    Sender send;
    const char* method;
};

// The last entry sends a POST without a body.
const Way kWays[] = {
    {"the loader", byLoader, "GET"},
    {"the HTTP client", byClient, "GET"},
    {"the HTTP client, a change", byClient, "POST"},
};

}  // namespace request_deadline_test

using namespace request_deadline_test;

TEST_F(RequestDeadlineTest, AnAnswerThatKeepsDrippingEndsAsATimeOutAtTheDeadline) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        // Two kilobytes at a byte a second: half an hour of an answer.
        RawServer server(
            [](const std::string&) { return httpAnswer(200, {"Content-Type: text/plain"}, std::string(2048, 'x')); });
        // The server looks at this flag as it starts an answer, so it must be set before the
        // request goes out.
        server.dripAnswers();
        NSURLRequest request(server.url("/list"), NSURLRequestCachePolicy::UseProtocolCachePolicy, 20);
        request.setHTTPMethod(way.method);
        std::shared_ptr<void> keep;
        auto ending = way.send(request, keep);
        ASSERT_TRUE(qvtest::waitFor([&] { return server.requests().size() == 1; }));

        // Never silent for its 20 s, it runs on to the deadline...
        dripFor(server, 59);
        RunLoop::main().runFor(0.02);
        EXPECT_FALSE(ending->done) << "a steady answer runs until its deadline";
        // ...and ends there, as any time-out does.
        RunLoop::main().advance(1.5);
        ASSERT_TRUE(qvtest::waitFor([&] { return ending->done; }, 2));
        ASSERT_TRUE(ending->error);
        EXPECT_EQ(ending->error->code(), NSURLErrorTimedOut);
        EXPECT_EQ(ending->error->localizedDescription(), "The request timed out.");
        // Frees the worker that waits for the next drip; it writes out the rest at once.
        server.release();
    }
}

TEST_F(RequestDeadlineTest, ASlowAnswerWithinTheDeadlineComesWhole) {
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
        // Fifty drips send all fifty body bytes, which completes the Content-Length at about 50 s:
        // past the 20 s time-out, short of the 60 s deadline.
        dripFor(server, 50);
        ASSERT_TRUE(qvtest::waitFor([&] { return ending->done; }, 2));
        EXPECT_FALSE(ending->error);
        EXPECT_EQ(ending->body, std::string(50, 'y'));
    }
}

TEST_F(RequestDeadlineTest, TheDeadlineIsASetting) {
    // Replaces the 60 from SetUp: four drips stay under 5 s, and the further 1.5 s makes 5.5.
    Settings::shared().set("net.requestDeadline", Value(5));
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
