/*
 * Drives the request manager against local servers and checks what goes out on the wire, which
 * callback fires and on which thread. Each operation reports into an Outcome through the success
 * or failure callback, and the test runs the main loop until its done flag is set. The cases cover
 * status and content type, missing answers, timeouts on the application clock, multipart uploads
 * and text decoding.
 */
#include <gtest/gtest.h>

#include <thread>

#include <httplib.h>

#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/JSONRequestSerializer.h"
#include "platform/net/JSONResponseSerializer.h"
#include "platform/net/NSURLError.h"
#include "tests/platform/net/RawServer.h"
#include "tests/support/TestSupport.h"

using namespace pf;
using qvtest::httpAnswer;
using qvtest::RawServer;

namespace {

// What the callbacks leave behind for one operation. They write through a reference, so an Outcome
// has to outlive the operation that reports into it.
struct Outcome {
    bool done = false, succeeded = false;
    Value object;
    std::optional<NSError> error;
    std::shared_ptr<HTTPRequestOperation> op;
    std::thread::id thread;
};

HTTPRequestOperation::Success succeed(Outcome& o) {
    return [&o](HTTPRequestOperation& op, const Value& obj) {
        // Both flags are set here, while failWith sets just done. A wait on done therefore ends
        // either way, and succeeded tells which callback ran.
        o.done = o.succeeded = true;
        o.object = obj;
        o.thread = std::this_thread::get_id();
    };
}
HTTPRequestOperation::Failure failWith(Outcome& o) {
    return [&o](HTTPRequestOperation& op, const NSError& e) {
        o.done = true;
        o.error = e;
        o.thread = std::this_thread::get_id();
    };
}

std::shared_ptr<HTTPRequestOperationManager> plainClient() {
    auto m = HTTPRequestOperationManager::manager();
    auto rs = HTTPResponseSerializer::serializer();
    // An answer of another type counts as a failure, even with status 200.
    rs->setAcceptableContentTypes(std::set<std::string>{"text/plain", "text/xml"});
    m->setResponseSerializer(rs);
    return m;
}

class HTTPClientTest : public qvtest::AppTest {};

}  // namespace

TEST_F(HTTPClientTest, SuccessOnlyFor2xxWithAnAcceptedTypeAndTheBodyAlways) {
    // Status and type must both fit: 299 is still a success, 200 with JSON fails on its type, and
    // 500 with text/plain fails on its status. The 302 carries no Location, so there is nowhere to
    // follow it and it arrives as it is.
    struct Case {
        int status;
        std::string type;
        bool success;
    } cases[] = {
        {200, "text/plain; charset=UTF-8", true},
        {299, "text/xml", true},
        {200, "application/json", false},
        {500, "text/plain", false},
        {404, "text/html", false},
        {302, "text/plain", false},
    };
    for (const auto& c : cases) {
        // A new server for each case, so the first recorded request below belongs to this case.
        RawServer server([&](const std::string&) {
            return httpAnswer(c.status, {"Content-Type: " + c.type, "X-Trace: 7"}, "答案 body");
        });
        Outcome o;
        auto m = plainClient();
        m->requestSerializer()->setValue("ZorvApp", "uuid");
        // A field with an empty value must still be sent, as a name and colon with nothing after
        // it.
        m->requestSerializer()->setValue("", "duvededkey");
        o.op = m->GET(server.url("/vudadedUza/rest/x"), Value(), succeed(o), failWith(o));
        // GET has already queued the operation when it returns; by the time the callback has run,
        // the queue is empty again.
        EXPECT_EQ(m->operationQueue().operationCount(), 1u);
        ASSERT_TRUE(qvtest::waitFor([&] { return o.done; })) << c.status;
        EXPECT_EQ(o.succeeded, c.success) << c.status << " " << c.type;
        EXPECT_EQ(o.thread, std::this_thread::get_id());
        ASSERT_TRUE(o.op->response());
        EXPECT_EQ(o.op->response()->statusCode(), c.status);
        EXPECT_EQ(o.op->response()->valueForHTTPHeaderField("x-trace"), "7");
        // The body stays readable on the operation even when the answer was turned down for its
        // status or type.
        EXPECT_EQ(o.op->responseString(), "答案 body") << c.status;
        EXPECT_EQ(m->operationQueue().operationCount(), 0u);
        std::string wire = server.requests().at(0);
        EXPECT_NE(wire.find("\r\nuuid: ZorvApp\r\n"), std::string::npos);
        EXPECT_NE(wire.find("\r\nduvededkey:\r\n"), std::string::npos);
    }
}

TEST_F(HTTPClientTest, NoAnswerAtAllFailsWithoutAResponse) {
    int port;
    {
        // The server lives just long enough to yield a port number. After the block nothing
        // listens there, so a connection is refused at once.
        RawServer gone([](const std::string&) { return std::string(); });
        port = gone.port();
    }
    Outcome o;
    auto m = plainClient();
    o.op = m->GET("http://127.0.0.1:" + std::to_string(port) + "/vudadedUza/rest/x", Value(), succeed(o), failWith(o));
    ASSERT_TRUE(qvtest::waitFor([&] { return o.done; }));
    EXPECT_FALSE(o.succeeded);
    EXPECT_EQ(o.error->code(), NSURLErrorCannotConnectToHost);
    EXPECT_FALSE(o.op->response());
    EXPECT_FALSE(o.op->responseString());

    Outcome bad;
    // An address that does not parse is reported through the same failure callback, not by a
    // missing operation.
    bad.op = m->GET("http://127.0.0.1/a path with blanks", Value(), succeed(bad), failWith(bad));
    ASSERT_TRUE(qvtest::waitFor([&] { return bad.done; }));
    EXPECT_EQ(bad.error->code(), NSURLErrorBadURL);
}

TEST_F(HTTPClientTest, PreparedPostTimesOutAfterTwentySecondsOnTheClock) {
    RawServer server([](const std::string&) { return httpAnswer(200, {"Content-Type: text/plain"}, "late"); });
    // The server takes the request but keeps its answer back, so the timeout alone can end the
    // operation.
    server.hold();
    NSURLRequest request(server.url("/vudadedUza/rest/A1B2"));
    request.setHTTPMethod("POST");
    request.setTimeoutInterval(20);
    request.setValue("application/json", "Content-Type");
    request.setValue("4", "duvededkey");
    request.setHTTPBody("ABCDEF");
    Outcome o;
    auto m = plainClient();
    // This call just builds the operation; it starts when it is added to the queue on the next
    // line.
    o.op = m->HTTPRequestOperationWithRequest(request, succeed(o), failWith(o));
    m->operationQueue().addOperation(o.op);
    // The request must be on its way before the clock moves, or the timeout would not be measured
    // against a running transfer.
    ASSERT_TRUE(qvtest::waitFor([&] { return server.requests().size() == 1; }));
    // Clock steps around the limit of 20 s: 19.9 plus the 0.05 s run stays below it, and a further
    // 0.2 goes past it, at about 20.15.
    RunLoop::main().advance(19.9);
    RunLoop::main().runFor(0.05);
    EXPECT_FALSE(o.done);
    RunLoop::main().advance(0.2);
    ASSERT_TRUE(qvtest::waitFor([&] { return o.done; }, 2));
    EXPECT_EQ(o.error->code(), NSURLErrorTimedOut);
    EXPECT_FALSE(o.op->responseString());
    std::string wire = server.requests().at(0);
    EXPECT_TRUE(wire.starts_with("POST /vudadedUza/rest/A1B2 HTTP/1.1\r\n"));
    EXPECT_TRUE(wire.ends_with("\r\n\r\nABCDEF"));
}

TEST_F(HTTPClientTest, MultipartUploadReportsProgressAndSendsItsParts) {
    httplib::Server server;
    // Closes the connection after one request, so that stopping the server does not wait for an
    // idle one.
    server.set_keep_alive_max_count(1);
    std::vector<httplib::MultipartFormData> parts;
    std::string contentType;
    // This handler runs on a server thread. What it stores in parts and contentType is read after
    // the join below, so no lock is needed.
    server.Post("/upload", [&](const httplib::Request& req, httplib::Response& res) {
        for (const auto& [name, file] : req.files) parts.push_back(file);
        contentType = req.get_header_value("Content-Type");
        res.set_content(R"({"success":"true","data":{"n":2}})", "application/json;charset=UTF-8");
    });
    // Binding before the thread starts makes the port known here.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });

    auto m = HTTPRequestOperationManager::manager();
    m->setRequestSerializer(JSONRequestSerializer::serializer());
    // This value has no boundary, without which the parts could not be told apart. The upload has
    // to replace it with its own, as the check on contentType shows.
    m->requestSerializer()->setValue("multipart/form-data", "Content-Type");
    // 3 MB of a byte that is not valid UTF-8 by itself, so the picture survives only if the body
    // is handled as plain bytes.
    std::string picture(3 * 1024 * 1024, '\x89');
    Outcome o;
    o.op = m->POSTConstructingBodyWithBlock(
        "http://127.0.0.1:" + std::to_string(port) + "/upload", Value::dict({{"kind", "A"}}),
        [&](MultipartFormData& form) {
            form.appendPartWithFileData(picture, "upload", "20260105 09:00.png", "image/png");
        },
        succeed(o), failWith(o));
    std::vector<double> fractions;
    o.op->setUploadProgressBlock([&](std::int64_t, std::int64_t sent, std::int64_t total) {
        fractions.push_back(double(sent) / double(total));
    });
    ASSERT_TRUE(qvtest::waitFor([&] { return o.done; }));
    server.stop();
    t.join();

    EXPECT_TRUE(o.succeeded);
    EXPECT_EQ(o.object["data"]["n"].integerValue(), 2);
    EXPECT_TRUE(contentType.starts_with("multipart/form-data; boundary=Boundary+")) << contentType;
    // httplib keeps the parts sorted by field name, so "kind" comes before "upload" here whatever
    // their order on the wire.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "kind");
    EXPECT_EQ(parts[0].content, "A");
    EXPECT_EQ(parts[1].name, "upload");
    EXPECT_EQ(parts[1].filename, "20260105 09:00.png");
    EXPECT_EQ(parts[1].content_type, "image/png");
    EXPECT_EQ(parts[1].content, picture);
    ASSERT_FALSE(fractions.empty());
    // Progress may repeat a value but not go back, and it must end with sent equal to total.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
}

TEST_F(HTTPClientTest, AnswerTextFollowsTheCharset) {
    // In GBK, C4 E3 is 你 and BA C3 is 好. Without a charset the text is read as UTF-8, where FF is
    // not allowed, so there is no text at all. An empty body is different: it gives an empty
    // string, not a missing one.
    struct Case {
        std::string type, body;
        std::optional<std::string> text;
    } cases[] = {
        {"text/plain; charset=GBK", "\xc4\xe3\xba\xc3", "你好"},
        {"text/plain", "\xff\xfe not UTF-8", std::nullopt},
        {"text/plain", "", ""},
    };
    for (const auto& c : cases) {
        RawServer server([&](const std::string&) { return httpAnswer(200, {"Content-Type: " + c.type}, c.body); });
        Outcome o;
        auto m = plainClient();
        o.op = m->GET(server.url(), Value(), succeed(o), failWith(o));
        ASSERT_TRUE(qvtest::waitFor([&] { return o.done; }));
        EXPECT_EQ(o.op->responseString(), c.text) << c.type;
    }
}
