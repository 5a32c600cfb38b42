/*
 * Runs URL connections against small servers on loopback and checks both ends: the bytes that
 * reached the server and the callbacks that came back. The usual path is to build a request, start
 * it with a Recorder as delegate, run the main loop until the recorder is done, then compare its
 * events with the server's list of requests. The fixture holds the latest connection, so a second
 * load replaces the first. Timeout tests move the application clock by hand, and the certificate
 * tests serve TLS from a thread that is stopped and joined at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include <httplib.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/net/CleartextPolicy.h"
#include "platform/net/CurlEngine.h"
#include "platform/net/NSURLConnection.h"
#include "platform/net/NSURLError.h"
#include "tests/platform/net/RawServer.h"
#include "tests/support/TestSupport.h"

using namespace pf;
using qvtest::httpAnswer;
using qvtest::RawServer;

namespace {

// Records what a connection tells its delegate, and on which thread.
struct Recorder : NSURLConnectionDelegate {
    // Callback names in the order they came; tests compare the whole list, so an extra or missing
    // callback shows up.
    std::vector<std::string> events;
    std::optional<NSHTTPURLResponse> response;
    std::string body;
    std::optional<NSError> error;
    std::vector<std::int64_t> sent;
    // Set by the first answer or by a failure, so it is known however the load ended.
    std::thread::id thread;
    bool done = false;
    // Optional. When unset, the base class decides what happens to a challenge.
    std::function<void(NSURLConnection&, const NSURLAuthenticationChallenge&)> onChallenge;

    void connectionDidReceiveResponse(NSURLConnection&, const NSHTTPURLResponse& r) override {
        events.push_back("response");
        response = r;
        thread = std::this_thread::get_id();
    }
    void connectionDidReceiveData(NSURLConnection&, const std::string& d) override {
        // A body arrives in as many pieces as the network makes of it, so a run of them counts as
        // one event. back() relies on the response having been recorded first.
        if (events.back() != "data") events.push_back("data");
        body += d;
    }
    void connectionDidSendBodyData(NSURLConnection&, std::int64_t, std::int64_t total, std::int64_t) override {
        // Keeps the running total and not the size of the piece, so the last entry is the full
        // body length once everything is sent.
        sent.push_back(total);
    }
    void connectionDidFinishLoading(NSURLConnection&) override {
        events.push_back("finish");
        done = true;
    }
    void connectionDidFailWithError(NSURLConnection&, const NSError& e) override {
        events.push_back("fail");
        error = e;
        thread = std::this_thread::get_id();
        done = true;
    }
    void connectionDidReceiveAuthenticationChallenge(NSURLConnection& c,
                                                     const NSURLAuthenticationChallenge& ch) override {
        // The number is the count of credentials refused so far: "challenge 0" comes before any
        // was tried.
        events.push_back("challenge " + std::to_string(ch.previousFailureCount()));
        if (onChallenge) onChallenge(c, ch);
        else NSURLConnectionDelegate::connectionDidReceiveAuthenticationChallenge(c, ch);
    }
};

class NSURLConnectionTest : public qvtest::AppTest {
protected:
    // Starts a request and runs the loop until the delegate hears of its end. The connection is
    // kept in the fixture, so it is still there when the caller looks at the result. A wait that
    // runs out is recorded as a failure, but the recorder is returned all the same.
    std::shared_ptr<Recorder> load(const NSURLRequest& request) {
        auto rec = std::make_shared<Recorder>();
        connection_ = NSURLConnection::connectionWithRequest_forTesting(request, rec);
        EXPECT_TRUE(qvtest::waitFor([&] { return rec->done; }));
        return rec;
    }
    std::shared_ptr<NSURLConnection> connection_;
};

}  // namespace

TEST_F(NSURLConnectionTest, SendsTheRequestAsBuiltAndDeliversTheAnswerOnTheMainLoop) {
    // Mixed case and quotes in the Content-Type, and two Set-Cookie fields, test how the answer is
    // normalised. The body is large enough to come in several pieces.
    RawServer server([](const std::string&) {
        return httpAnswer(201, {"Content-Type: Text/XML; charset=\"utf-8\"", "Set-Cookie: a=1", "Set-Cookie: b=2"},
                          std::string(100000, 'x'));
    });
    NSURLRequest request(server.url("/svc/PXR.PublicService.cls?x=1"),
                         NSURLRequestCachePolicy::ReloadIgnoringLocalAndRemoteCacheData, 10);
    request.setHTTPMethod("POST");
    request.setValue("first", "X-One");
    // An empty value must not make the field vanish; curl drops a field written as a bare name and
    // colon unless told otherwise.
    request.setValue("", "duvededkey");
    request.setValue("second", "X-Two");
    request.setValue("replaced", "x-one");  // same field, other case: replaced in place
    // A line break in a value would start a new field on the wire. It is taken out, which leaves
    // one field with the value "evilInjected: yes".
    request.setValue("evil\r\nInjected: yes", "X-Three");
    // The length is given because the literal begins with a zero byte and would otherwise be cut
    // to nothing. In all 2 + 6 + 1 = 9 bytes, the number expected below both as Content-Length and
    // as the last total sent.
    std::string body = std::string("\0\x01", 2) + "binary" + "\xff";
    request.setHTTPBody(body);

    auto rec = load(request);
    EXPECT_EQ(rec->events, (std::vector<std::string>{"response", "data", "finish"}));
    // The delegate is called on the thread that started the connection, here the one running the
    // main loop.
    EXPECT_EQ(rec->thread, std::this_thread::get_id());
    ASSERT_TRUE(rec->response);
    EXPECT_EQ(rec->response->statusCode(), 201);
    // The type is lower-cased and loses its parameters, and the charset loses its quotes.
    EXPECT_EQ(rec->response->MIMEType(), "text/xml");
    EXPECT_EQ(rec->response->textEncodingName(), "utf-8");
    EXPECT_EQ(rec->response->expectedContentLength(), 100000);
    // Repeated fields are joined with a comma in the order received.
    EXPECT_EQ(Value(rec->response->allHeaderFields())["Set-Cookie"], "a=1, b=2");
    EXPECT_EQ(rec->body.size(), 100000u);
    EXPECT_EQ(rec->sent.back(), 9);

    std::string wire = server.requests().at(0);
    EXPECT_TRUE(wire.starts_with("POST /svc/PXR.PublicService.cls?x=1 HTTP/1.1\r\n")) << wire;
    auto one = wire.find("X-One: replaced\r\n"), key = wire.find("duvededkey:\r\n"),
         two = wire.find("X-Two: second\r\n");
    ASSERT_NE(one, std::string::npos) << wire;
    ASSERT_NE(key, std::string::npos) << wire;
    // Fields leave in the order they were first set. X-One stays in front although its value was
    // replaced after X-Two was added.
    EXPECT_TRUE(one < key && key < two) << wire;
    EXPECT_NE(wire.find("X-Three: evilInjected: yes\r\n"), std::string::npos) << wire;
    EXPECT_NE(wire.find("Content-Length: 9\r\n"), std::string::npos);
    // curl may add this field by itself to a request with a body and then wait for an interim
    // answer before sending the body.
    EXPECT_EQ(wire.find("Expect:"), std::string::npos);
    EXPECT_TRUE(wire.ends_with(body));
}

// Transfers one after another: whatever a request set (method, fields, body,
// a head-only answer) is gone from the next one.
TEST_F(NSURLConnectionTest, ATransferTakesNothingFromTheOneBefore) {
    // Echoes the method back, so the body proves which method the server saw.
    RawServer server([](const std::string& request) {
        return httpAnswer(200, {"Content-Type: text/plain"}, "answer to " + request.substr(0, request.find(' ')));
    });
    // The order of the cases matters. The first GET follows a POST with a body and an extra field,
    // and the next follows a HEAD, whose setting to expect no body would swallow the answer if it
    // stayed. The PUT without a body checks that the old one is not sent again.
    struct Case {
        const char* method;
        std::string body;
        bool field;  // sends X-Left
        const char* wireStart;
        const char* answer;
    } cases[] = {
        {"POST", "abc", true, "POST /0 ", "answer to POST"},
        {"GET", "", false, "GET /1 ", "answer to GET"},
        {"HEAD", "", true, "HEAD /2 ", ""},
        {"GET", "", false, "GET /3 ", "answer to GET"},
        {"PUT", "", false, "PUT /4 ", "answer to PUT"},
        {"GET", "", false, "GET /5 ", "answer to GET"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The path carries the case number, so a request sent twice or out of turn would no longer
        // match the entry at the same index below.
        NSURLRequest request(server.url("/" + std::to_string(i)));
        request.setHTTPMethod(c.method);
        if (c.field) request.setValue("1", "X-Left");
        if (!c.body.empty()) request.setHTTPBody(c.body);
        auto rec = load(request);
        EXPECT_FALSE(rec->error) << c.wireStart;
        EXPECT_EQ(rec->body, c.answer) << c.wireStart;

        std::string wire = server.requests().at(i);
        // The 4 takes in the blank line that ends the head, so everything after it is exactly the
        // body.
        std::string head = wire.substr(0, wire.find("\r\n\r\n") + 4);
        EXPECT_TRUE(wire.starts_with(c.wireStart)) << wire;
        EXPECT_EQ(head.find("X-Left:") != std::string::npos, c.field) << wire;
        // The field appears just with a body; the PUT without one goes out with no length, not
        // with a length of 0.
        EXPECT_EQ(head.find("Content-Length:") != std::string::npos, !c.body.empty()) << wire;
        EXPECT_EQ(wire.substr(head.size()), c.body) << wire;
    }
}

TEST_F(NSURLConnectionTest, TransportFailuresComeAsURLErrors) {
    // Announces 50 bytes, sends 5 and closes, so the transfer breaks off in the middle of the
    // body.
    RawServer halfAnswer([](const std::string&) -> std::optional<std::string> {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 50\r\nConnection: close\r\n\r\nshort");
    });
    // Takes the request and closes without an answer. To the caller this is the same error as a
    // body cut short.
    RawServer silent([](const std::string&) -> std::optional<std::string> { return std::nullopt; });
    RawServer garbage([](const std::string&) -> std::optional<std::string> {
        // An array and not a pointer, so that sizeof gives the full length. The reply contains a
        // zero byte, at which a string built from a pointer would stop.
        static constexpr char reply[] = "\x16\x03\x01 not http at all\r\n\r\n\0Connection: close";
        return std::string(reply, sizeof reply - 1);
    });
    int closedPort;
    {
        // Opened just to learn a port and closed again, so that connecting to it is refused.
        RawServer gone([](const std::string&) { return std::string(); });
        closedPort = gone.port();
    }
    // The codes separate the stages at which a load can fail: the address itself, the connection,
    // the first line of the answer and the body. The texts are compared as well.
    struct Case {
        std::string url;
        int code;
        const char* text;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", NSURLErrorCannotConnectToHost,
         "Could not connect to the server."},
        {halfAnswer.url(), NSURLErrorNetworkConnectionLost, "The network connection was lost."},
        {silent.url(), NSURLErrorNetworkConnectionLost, "The network connection was lost."},
        {garbage.url(), NSURLErrorBadServerResponse, "bad server response"},
        {"http://127.0.0.1:1/a b", NSURLErrorBadURL, "bad URL"},
        {"file:///etc/passwd", NSURLErrorUnsupportedURL, "unsupported URL"},
    };
    for (const auto& c : cases) {
        auto rec = load(NSURLRequest(c.url));
        ASSERT_TRUE(rec->error) << c.url;
        EXPECT_EQ(rec->error->domain(), NSURLErrorDomain) << c.url;
        EXPECT_EQ(rec->error->code(), c.code) << c.url;
        EXPECT_EQ(rec->error->localizedDescription(), c.text) << c.url;
        // Just the last event is checked, because the answer cut short may have delivered a
        // response and some data before it failed.
        EXPECT_EQ(rec->events.back(), "fail");
    }
}

// A request that changes something on a server goes out once, whatever its
// method (a GET marked as changing too): a server that takes it on a
// kept-alive connection and drops that connection without a word may have
// acted on it, so the caller is told the connection was lost and nothing
// sends it again. Reads keep sharing their connection, and a server that
// asks for the request elsewhere (307) still gets it there.
TEST_F(NSURLConnectionTest, AServerChangingRequestIsNeverSentAgainOnItsOwn) {
    // Plain reads are answered, POSTs to /move are sent on to /moved, and the rest, which is the
    // changes, gets no answer. The blank after each path keeps " /move " from matching " /moved ".
    RawServer server([](const std::string& request) -> std::optional<std::string> {
        if (request.starts_with("GET ") && request.find(" /change ") == std::string::npos)
            return httpAnswer(200, {}, "read");
        if (request.find(" /moved ") != std::string::npos) return httpAnswer(200, {}, "moved");
        if (request.find(" /move ") != std::string::npos) return httpAnswer(307, {"Location: /moved"}, "");
        return std::nullopt;  // acts, then drops the connection
    });
    // Counts requests by method and path. Callers end the text with a blank, so that "POST /move "
    // does not count "POST /moved " too.
    auto count = [&](const std::string& start) {
        auto all = server.requests();
        return std::count_if(all.begin(), all.end(), [&](const std::string& r) { return r.starts_with(start); });
    };
    EXPECT_EQ(load(NSURLRequest(server.url("/a")))->body, "read");
    EXPECT_EQ(load(NSURLRequest(server.url("/b")))->body, "read");
    EXPECT_EQ(server.connections(), 1u) << "reads share a kept-alive connection";
    for (const std::string method : {"POST", "PUT", "DELETE", "PATCH", "GET"}) {
        // The change rides the connection a read kept alive.
        EXPECT_EQ(load(NSURLRequest(server.url("/a")))->body, "read");
        NSURLRequest change(server.url("/change"));
        change.setHTTPMethod(method);
        // A GET counts as a read unless it is marked, so the mark is what keeps this one from
        // being repeated.
        if (method == "GET") change.setChangesServer(true);
        else change.setHTTPBody("member=1");
        auto rec = load(change);
        ASSERT_TRUE(rec->error) << method;
        EXPECT_EQ(rec->error->code(), NSURLErrorNetworkConnectionLost) << method;
        // No response event: the connection was lost before any part of an answer came.
        EXPECT_EQ(rec->events, std::vector<std::string>{"fail"}) << method;
        // Each method goes through the loop once, so a count of 2 would mean that the change was
        // sent again.
        EXPECT_EQ(count(method + " /change "), 1) << method;
    }

    // A 307 keeps method and body, so the same POST is expected once at each address. This is not
    // a repeat, since the first server answer said that the request belongs elsewhere.
    NSURLRequest move(server.url("/move"));
    move.setHTTPMethod("POST");
    move.setHTTPBody("member=2");
    auto rec = load(move);
    EXPECT_FALSE(rec->error);
    EXPECT_EQ(rec->body, "moved");
    EXPECT_EQ(count("POST /move "), 1);
    EXPECT_EQ(count("POST /moved "), 1);
}

// A kept-alive connection can die without a word while it stands idle (a
// proxy or a mobile network forgets it, and resets it when it is used
// again): a change sent on it would fail, as it is never sent again on its
// own. A change after an idle pause goes on a new connection.
TEST_F(NSURLConnectionTest, AChangeAfterAnIdlePauseGoesOnANewConnection) {
    RawServer server([](const std::string&) { return httpAnswer(200, {}, "done"); });
    // From here on, a request on a connection that has been idle for half a second meets a reset
    // instead of an answer.
    server.resetConnectionsIdleFor(0.5);
    EXPECT_EQ(load(NSURLRequest(server.url("/a")))->body, "done");
    // Longer than a change lets a connection stand idle before it goes on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    NSURLRequest change(server.url("/change"));
    // The 1.2 s pause is well past the server's 0.5 s, so going out on the old connection would
    // end in an error.
    change.setHTTPMethod("POST");
    change.setHTTPBody("comment=1");
    auto rec = load(change);
    EXPECT_FALSE(rec->error) << rec->error->code();
    EXPECT_EQ(rec->body, "done");
    EXPECT_EQ(server.requests().size(), 2u);
    // One connection for the read and one for the change. Two requests in all show that the change
    // was not first tried on the old connection.
    EXPECT_EQ(server.connections(), 2u);
}

// Every answer passes one bound, far above any real one: a picture of a few
// megabytes comes whole, while a body past 16 MB, announced or not, ends the
// transfer with the platform's error and reaches the receiver as no answer.
TEST_F(NSURLConnectionTest, AnAnswerPastTheSizeBoundIsRefused) {
    // 16777216 bytes. Both oversized servers use this plus one, the smallest length past the
    // bound.
    const std::size_t bound = 16 * 1024 * 1024;
    const std::string picture(4 * 1024 * 1024, 'p');
    RawServer pictures([&](const std::string&) { return httpAnswer(200, {"Content-Type: image/png"}, picture); });
    // The length announced, and only a little of it sent.
    RawServer announced([&](const std::string&) -> std::optional<std::string> {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bound + 1) + "\r\nConnection: close\r\n\r\nxxxx";
    });
    // No length: the body runs on until the server closes.
    RawServer endless([&](const std::string&) -> std::optional<std::string> {
        // Here the bound has to be noticed while counting the bytes that arrive, as no field gives
        // the length away.
        return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(bound + 1, 'x');
    });

    auto rec = load(NSURLRequest(pictures.url()));
    EXPECT_FALSE(rec->error);
    EXPECT_EQ(rec->body.size(), picture.size());
    for (const auto* server : {&announced, &endless}) {
        rec = load(NSURLRequest(server->url()));
        ASSERT_TRUE(rec->error) << server->url();
        EXPECT_EQ(rec->error->code(), NSURLErrorDataLengthExceedsMaximum);
        EXPECT_EQ(rec->error->localizedDescription(), "resource exceeds maximum size");
        // Data that came before the bound was hit may have been delivered, but not more than the
        // bound.
        EXPECT_LE(rec->body.size(), bound);
    }
}

TEST_F(NSURLConnectionTest, TimeOutIsMeasuredOnTheApplicationClock) {
    RawServer server([](const std::string&) { return httpAnswer(200, {}, "late"); });
    // With the answer held back, nothing but the clock can end this transfer.
    server.hold();
    NSURLRequest request(server.url(), NSURLRequestCachePolicy::UseProtocolCachePolicy, 20);
    auto rec = std::make_shared<Recorder>();
    connection_ = NSURLConnection::connectionWithRequest_forTesting(request, rec);
    // Waits until the server has the request, so that the time is advanced during the transfer and
    // not before it.
    ASSERT_TRUE(qvtest::waitFor([&] { return server.requests().size() == 1; }));
    RunLoop::main().runFor(0.05);
    // With the short runs on either side the clock is at about 19.1 s, still below the limit of
    // 20. The later 1.5 takes it to about 20.6.
    RunLoop::main().advance(19);
    // Gives a timeout that fires too early the chance to show itself before the check.
    RunLoop::main().runFor(0.05);
    EXPECT_FALSE(rec->done) << "nothing may end before 20 s on the clock";
    RunLoop::main().advance(1.5);
    // A limit of 2 for the wait: once the clock has passed 20 s the error must come promptly, not
    // after 20 s of real time.
    ASSERT_TRUE(qvtest::waitFor([&] { return rec->done; }, 2));
    ASSERT_TRUE(rec->error);
    EXPECT_EQ(rec->error->code(), NSURLErrorTimedOut);
    EXPECT_EQ(rec->error->localizedDescription(), "The request timed out.");
}

TEST_F(NSURLConnectionTest, CancelledConnectionTellsNothingMore) {
    RawServer server([](const std::string&) { return httpAnswer(200, {}, "answer"); });
    server.hold();
    auto rec = std::make_shared<Recorder>();
    auto c = NSURLConnection::connectionWithRequest_forTesting(NSURLRequest(server.url()), rec);
    // Cancelling makes a point here only while the transfer is under way, so the request must have
    // arrived.
    ASSERT_TRUE(qvtest::waitFor([&] { return server.requests().size() == 1; }));
    c->cancel();
    // Lets the answer go after the cancel. The short run that follows would deliver any callback
    // still on its way.
    server.release();
    RunLoop::main().runFor(0.1);
    EXPECT_TRUE(rec->events.empty());
    EXPECT_TRUE(c->isFinished());
    // The engine has to drop the transfer as well; silence towards the delegate alone could hide
    // one that still runs.
    EXPECT_TRUE(qvtest::waitFor([] { return CurlEngine::shared().activeCount() == 0; }, 2));
}

TEST_F(NSURLConnectionTest, BasicChallengeIsAnsweredWithTheCredentialThenRefused) {
    RawServer server([](const std::string& req) {
        // "qv:secret" in Base64
        if (req.find("Authorization: Basic cXY6c2VjcmV0\r\n") != std::string::npos)
            return httpAnswer(200, {"Content-Type: text/plain"}, "welcome");
        return httpAnswer(401, {"WWW-Authenticate: Basic realm=\"hospital\""}, "who are you");
    });
    // With the right password the first 401 is seen as a challenge and not as a response, and the
    // answer to the second try is delivered. With the wrong one a second challenge comes with a
    // count of 1, which the delegate cancels.
    struct Case {
        std::string password;
        std::vector<std::string> events;
    } cases[] = {
        {"secret", {"challenge 0", "response", "data", "finish"}},
        {"wrong", {"challenge 0", "challenge 1", "fail"}},
    };
    for (const auto& c : cases) {
        auto rec = std::make_shared<Recorder>();
        std::string realm;
        // Captures locals of this turn by reference, which holds because the wait below ends
        // before the turn does.
        rec->onChallenge = [&](NSURLConnection& conn, const NSURLAuthenticationChallenge& ch) {
            realm = ch.protectionSpace().realm;
            // Giving up after one refusal is what ends the exchange; the same wrong credential
            // would be refused again.
            if (ch.previousFailureCount() > 0) conn.cancelAuthenticationChallenge(ch);
            else ch.sender()->useCredential(NSURLCredential("qv", c.password), ch);
        };
        connection_ = NSURLConnection::connectionWithRequest_forTesting(NSURLRequest(server.url()), rec);
        ASSERT_TRUE(qvtest::waitFor([&] { return rec->done; }));
        EXPECT_EQ(rec->events, c.events) << c.password;
        EXPECT_EQ(realm, "hospital");
        // A cancelled challenge has its own code, so it can be told from a network failure.
        if (rec->error) EXPECT_EQ(rec->error->code(), NSURLErrorUserCancelledAuthentication);
        else EXPECT_EQ(rec->body, "welcome");
    }
    // A delegate that does not answer challenges gets the 401 as it came.
    auto rec = load(NSURLRequest(server.url()));
    EXPECT_EQ(rec->response->statusCode(), 401);
    EXPECT_EQ(rec->body, "who are you");
}

TEST_F(NSURLConnectionTest, BackgroundThreadWaitsOnItsOwnLoop) {
    RawServer server([](const std::string& req) { return httpAnswer(200, {"Content-Type: text/xml"}, "<ok/>"); });
    // Atomic and set last on the queue's thread. Once the main thread reads true, it can also read
    // the plain variables written before it.
    std::atomic<bool> finished{false};
    std::string body;
    std::optional<NSHTTPURLResponse> response;
    std::thread::id callbackThread, queueThread;
    auto queue = DispatchQueue::createSerial("login");
    // The block uses the locals of the test by reference, so the test must not return while it is
    // still running.
    queue->async([&] {
        queueThread = std::this_thread::get_id();
        std::optional<NSError> error;
        // Blocks this thread and returns the body; response and error come back through the
        // pointers.
        body = NSURLConnection::sendSynchronousRequest(NSURLRequest(server.url()), &response, &error);
        // The asynchronous form, waited for on this thread's loop.
        auto rec = std::make_shared<Recorder>();
        auto c = NSURLConnection::connectionWithRequest_forTesting(NSURLRequest(server.url()), rec);
        // The connection reports to the loop of the thread that started it, so this thread has to
        // run its own loop, here for 10 s at most.
        RunLoop::current().runUntil([&] { return rec->done; }, 10);
        callbackThread = rec->thread;
        finished = true;
    });
    // The main loop stays idle and is not needed.
    for (int i = 0; i < 1000 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above sleeps 10 ms up to 1000 times, about 10 s. It does not run the main loop, so
    // a load that needed that loop would not finish.
    ASSERT_TRUE(finished);
    EXPECT_EQ(body, "<ok/>");
    EXPECT_EQ(response->MIMEType(), "text/xml");
    EXPECT_EQ(callbackThread, queueThread);
}

TEST_F(NSURLConnectionTest, VerifiesCertificatesAgainstTheSystemStoreOrTheConfiguredFile) {
    std::string dir = pf::makeTemporaryDirectory("qv-tls");
    std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    // Makes a self-signed certificate for one day. The address stands in subjectAltName because
    // the check of an IP address looks there.
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
        "subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    httplib::SSLServer tls(cert.c_str(), key.c_str());
    tls.set_keep_alive_max_count(1);  // stops at once
    tls.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    int port = tls.bind_to_any_port("127.0.0.1");
    std::thread t([&] { tls.listen_after_bind(); });
    std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";

    // The certificate is signed by itself and its issuer is not known yet, so the transfer must
    // end in an error.
    auto untrusted = load(NSURLRequest(url));
    ASSERT_TRUE(untrusted->error);
    EXPECT_EQ(untrusted->error->code(), NSURLErrorServerCertificateUntrusted);

    // Naming the self-signed certificate as the CA file makes it its own trusted issuer. The next
    // load picks the setting up without a restart.
    Settings::shared().set("net.caFile", Value(cert));
    auto trusted = load(NSURLRequest(url));
    EXPECT_FALSE(trusted->error);
    EXPECT_EQ(trusted->body, "secure");

    tls.stop();
    // The thread uses the server by reference, so it has to end before the server goes out of
    // scope.
    t.join();
    pf::removeItem(dir);
}

TEST_F(NSURLConnectionTest, ARedirectFromHttpsToHttpIsNeverFollowed) {
    // The loopback certificate, signed by the test CA of the settings.
    httplib::SSLServer tls(resourcePath("certs/loopback.pem").c_str(), resourcePath("certs/loopback-key.pem").c_str());
    std::string secure;  // https://127.0.0.1:<port>
    // Plays the http side: /up and /hop lead over to https, and other paths answer in the clear.
    // That last answer is what a refused redirect would have reached.
    RawServer plain([&](const std::string& request) {
        if (request.starts_with("GET /up ")) return httpAnswer(302, {"Location: " + secure + "/down"}, "");
        if (request.starts_with("GET /hop ")) return httpAnswer(302, {"Location: " + secure + "/ok"}, "");
        return httpAnswer(200, {"Content-Type: text/plain"}, "in the clear");
    });
    tls.set_keep_alive_max_count(1);
    tls.Get("/down", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(plain.url("/x"), 302); });
    // Writes the scheme in capitals, so a comparison that minds case would miss the change to
    // plain http.
    tls.Get("/DOWN", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("HTTP://127.0.0.1:" + std::to_string(plain.port()) + "/x", 301);
    });
    tls.Get("/relative", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok", 302); });
    tls.Get("/absolute", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(secure + "/ok"); });
    tls.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    int port = tls.bind_to_any_port("127.0.0.1");
    // Filled in once the port is known. The handlers hold the string by reference and read it when
    // a request arrives, which is after this line.
    secure = "https://127.0.0.1:" + std::to_string(port);
    std::thread t([&] { tls.listen_after_bind(); });

    // What counts is each step of the chain and not the first address: /up starts on http and is
    // still refused, because its second step goes from https back to http.
    struct Case {
        std::string url;
        bool refused;
    } cases[] = {
        {secure + "/down", true},       // https to http
        {secure + "/DOWN", true},       // the scheme in capitals
        {plain.url("/up"), true},       // http to https, then to http
        {secure + "/relative", false},  // a relative Location stays on https
        {secure + "/absolute", false},  // https to https
        {plain.url("/hop"), false},     // http to https
    };
    for (const auto& c : cases) {
        auto rec = load(NSURLRequest(c.url));
        if (c.refused) {
            ASSERT_TRUE(rec->error) << c.url;
            EXPECT_EQ(rec->error->code(), NSURLErrorAppTransportSecurityRequiresSecureConnection) << c.url;
            // The redirect answer itself is not passed on as a response either; the caller sees
            // just the error.
            EXPECT_FALSE(rec->response) << c.url;
        } else {
            EXPECT_FALSE(rec->error) << c.url;
            EXPECT_EQ(rec->body, "secure") << c.url;
        }
    }
    // The error alone would not show that nothing was sent, so the http server's own list is
    // searched for the redirect target.
    for (const auto& request : plain.requests()) EXPECT_FALSE(request.starts_with("GET /x ")) << request;
    tls.stop();
    t.join();
}

// Plain http only to loopback and to the hosts the setting names; anything
// else is refused before a byte is sent, and so is a redirect to it.
TEST_F(NSURLConnectionTest, PlainHttpGoesOnlyToLoopbackAndTheNamedHosts) {
    // Mixed case on purpose: host names are compared without regard to case, in the setting as
    // well as in the address.
    Settings::shared().set("net.cleartextHosts", Value::array({"Lab.Qelvora.Test"}));
    std::vector<std::string> hosts = cleartextHosts();
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:8701/x", true},
        {"http://127.8.9.10/x", true},
        {"http://localhost:8080/", true},
        {"http://LOCALHOST/", true},
        {"http://[::1]:8701/", true},
        {"http://lab.qelvora.test/api", true},  // named, in another case
        {"https://pay.qelvora.example/", true},
        {"http://pay.qelvora.example/", false},
        {"HTTP://pay.qelvora.example/", false},
        {"http://128.0.0.1/", false},
        {"http://127.0.0.1.qelvora.example/", false},
        {"http://lab.qelvora.test.example/", false},
        {"http://[::2]/", false},
        {"http://user@pay.qelvora.example/", false},
        {"pay.qelvora.example/x", false},  // no scheme: curl takes it as http
    };
    for (const auto& c : cases) EXPECT_EQ(cleartextAllowed(c.url, hosts), c.allowed) << c.url;
    // With the setting emptied, the name allowed above is refused again.
    Settings::shared().set("net.cleartextHosts", Value());
    EXPECT_FALSE(cleartextAllowed("http://lab.qelvora.test/api", cleartextHosts()));

    RawServer plain([](const std::string& request) {
        // The name ends in .invalid, which is reserved and does not resolve. A load that got as
        // far as looking it up would fail with another code than the one expected below.
        if (request.starts_with("GET /away ")) return httpAnswer(302, {"Location: http://qelvora.invalid/y"}, "");
        return httpAnswer(200, {"Content-Type: text/plain"}, "in the clear");
    });
    // One address is refused at the start, the other after a redirect from an allowed host. Both
    // must give the same error and no response.
    for (const std::string& url : {std::string("http://qelvora.invalid/x"), plain.url("/away")}) {
        auto rec = load(NSURLRequest(url));
        ASSERT_TRUE(rec->error) << url;
        EXPECT_EQ(rec->error->code(), NSURLErrorAppTransportSecurityRequiresSecureConnection) << url;
        EXPECT_FALSE(rec->response) << url;
    }
    auto near = load(NSURLRequest(plain.url("/ok")));
    EXPECT_FALSE(near->error);
    EXPECT_EQ(near->body, "in the clear");
    ASSERT_EQ(plain.requests().size(), 2u);  // /away and /ok, nothing else
}

// Codes with a text of their own come first; 418 and 299 have none here and fall back to the text
// of their class.
TEST(NSHTTPURLResponse, StandardStatusTexts) {
    std::pair<int, const char*> cases[] = {
        {200, "no error"},     {404, "not found"}, {500, "internal server error"}, {503, "service unavailable"},
        {418, "client error"}, {299, "success"}};
    for (auto [code, text] : cases) EXPECT_EQ(NSHTTPURLResponse::localizedStringForStatusCode(code), text) << code;
}
