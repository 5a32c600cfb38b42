/*
 * Runs a ProductServer on a local port and talks to it over real HTTP, then compares what the
 * client got back with what the server recorded. Each test first registers routes or faults, next
 * sends requests, and last reads the server's records, so the order of requests decides the
 * indexes used on them. A ServerCipher on the test's side makes the encrypted paths and bodies and
 * opens the encrypted answers. The later tests hold routes to their stated effect: a handler
 * behind a route stated a read must not change state.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "peers/DemoSupport.h"
#include "peers/ProductServer.h"
#include "peers/ServerCipher.h"
#include "peers/StateChanges.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "tests/support/TestSupport.h"

using peers::Answer;
using peers::Fault;
using peers::ProductServer;

namespace {

// gtest builds a new fixture for each test, so the server's routes, faults and records start
// afresh and no test depends on another.
class ProductServerTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A failed ASSERT here makes gtest skip the test body, where client would still be null;
        // TearDown runs all the same, and so does not touch client.
        ASSERT_GT(server.start(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
        // Five seconds bound the wait for an answer, so a request the server never answers fails
        // its test instead of hanging the run. The stalls below have to end well within it.
        client->set_read_timeout(5, 0);
    }
    void TearDown() override {
        // Stopped before the base class takes down what its own SetUp made, in the reverse of the
        // starting order.
        server.stop();
        AppTest::TearDown();
    }
    ProductServer server;
    peers::ServerCipher cipher;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace

TEST_F(ProductServerTest, DecryptsPathAndBodyAndAnswersByTheWireRules) {
    // The placeholders are matched against the decrypted path, so {phone} gives 13800000000 to the
    // handler although the request line carries only ciphertext there.
    server.route("POST", "/vudadedUza/rest/user/login/{phone}/{password}", peers::RouteEffect::Changes,
                 [](const peers::RecordedRequest& r) {
                     return Answer::json(pf::Value::dict({{"success", "true"}, {"phone", r.param("phone")}}));
                 });
    server.route("GET", "/duveded/zorvApi/message/list", peers::RouteEffect::Reads,
                 Answer::text(R"({"success":"true"})"));

    // Only what follows the /vudadedUza/rest/ prefix is encrypted, and the query goes inside the
    // ciphertext. The server has to decrypt first and split at the question mark afterwards, which
    // gives a path ending in /pw and the query from=app.
    std::string path = "/vudadedUza/rest/" + cipher.encrypt("user/login/13800000000/pw?from=app");
    auto res = client->Post(path.c_str(), {{"duvededkey", "4"}}, cipher.encrypt(R"({"a":1})"), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain;charset=UTF-8");
    // Compared as text, so the fields must also keep the order in which the handler listed them.
    EXPECT_EQ(cipher.decrypt(res->body), R"({"success":"true","phone":"13800000000"})");

    // With the key "1" the answer comes in the clear, where "4" above brought ciphertext; the body
    // is therefore compared without the cipher.
    auto plain = client->Get("/duveded/zorvApi/message/list?page=1", {{"duvededkey", "1"}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->body, R"({"success":"true"})");

    auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 2u);
    const auto& login = recorded[0];
    EXPECT_TRUE(login.pathWasEncrypted);
    EXPECT_EQ(login.decryptedPath, "/vudadedUza/rest/user/login/13800000000/pw");
    EXPECT_EQ(login.decryptedQuery, "from=app");
    EXPECT_EQ(login.decryptedBody, R"({"a":1})");
    // The field was sent in lower case: looking it up must ignore case, as HTTP field names do.
    EXPECT_EQ(login.header("DUVEDEDKEY"), "4");
    // httplib's server puts REMOTE_ADDR among a request's headers itself. The client did not send
    // it, so the record must leave it out.
    EXPECT_FALSE(login.hasHeader("REMOTE_ADDR"));
    EXPECT_FALSE(recorded[1].pathWasEncrypted);
    EXPECT_EQ(recorded[1].query, "page=1");
    // A request without a body has no decrypted body at all, which the record keeps apart from a
    // body that was sent.
    EXPECT_FALSE(recorded[1].decryptedBody);
}

// header() alone gives no way to see whether an empty value was sent, so hasHeader() has to answer
// that. The two requests differ only in the duvededkey field.
TEST_F(ProductServerTest, TellsAFieldSentEmptyFromOneNotSent) {
    server.route("GET", "/vudadedUza/rest/user/info", peers::RouteEffect::Reads, Answer::text(R"({"success":"true"})"));
    std::string path = "/vudadedUza/rest/" + cipher.encrypt("user/info");
    auto empty = client->Get(path.c_str(), {{"duvededkey", ""}, {"X-Set", "v"}});
    auto none = client->Get(path.c_str(), {{"X-Set", "v"}});
    ASSERT_TRUE(empty && none);
    EXPECT_EQ(cipher.decrypt(empty->body), R"({"success":"true"})") << "an empty key asks for ciphertext";

    auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_TRUE(recorded[0].hasHeader("duvededkey"));
    EXPECT_EQ(recorded[0].header("duvededkey"), "");
    EXPECT_FALSE(recorded[1].hasHeader("duvededkey"));
    // The second field arrives both times, so the missing key in the second record is not a matter
    // of headers lost altogether.
    for (const auto& r : recorded) EXPECT_EQ(r.header("X-Set"), "v");
}

// The upload sends no duvededkey and its answer is expected as plain JSON with the JSON content
// type, unlike the text/plain of the encrypted login answer.
TEST_F(ProductServerTest, RecordsMultipartPartsAndAnswersThemInJSON) {
    server.route("POST", "/vudadedUza/rest/attachment/upload", peers::RouteEffect::Changes,
                 Answer::text(R"({"success":"true"})"));
    // The content ends in a control byte, which shows that a part is recorded byte for byte and
    // not treated as printable text.
    httplib::MultipartFormDataItems items{{"upload", "ID3\x04", "20260105.mp3", "audio/mpeg"}};
    auto res =
        client->Post("/vudadedUza/rest/attachment/upload?businessType=A&businessId=B7", {{"businessId", "B7"}}, items);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, R"({"success":"true"})");
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json;charset=UTF-8");
    auto r = server.requests().at(0);
    ASSERT_EQ(r.parts.size(), 1u);
    EXPECT_EQ(r.parts[0].name, "upload");
    EXPECT_EQ(r.parts[0].fileName, "20260105.mp3");
    EXPECT_EQ(r.parts[0].contentType, "audio/mpeg");
    EXPECT_EQ(r.parts[0].content, "ID3\x04");
    // The query was sent in the clear; decryptedQuery holds it as well, so a reader of the record
    // need not ask which way it came.
    EXPECT_EQ(r.decryptedQuery, "businessType=A&businessId=B7");
}

// One wildcard route answers the plan paths, and each fault is tied to one exact path beneath it,
// so the faults do not disturb each other. Each check shows which part of the answer the fault
// replaces and which part still comes from the route.
TEST_F(ProductServerTest, FailsRoutesAsTold) {
    server.route("POST", "/csm/zorvApi/*", peers::RouteEffect::Changes, Answer::text(R"({"success":"false"})"));
    server.fail("POST", "/csm/zorvApi/plan/status", Fault::withStatus(500));
    server.fail("POST", "/csm/zorvApi/plan/type", Fault::withContentType("application/json"));
    server.fail("POST", "/csm/zorvApi/plan/garbage", Fault::garbage());
    server.fail("POST", "/csm/zorvApi/plan/closed", Fault::closeConnection());
    server.fail("POST", "/csm/zorvApi/plan/page", Fault::errorPage(502));
    httplib::Headers h{{"duvededkey", "4"}};

    auto status = client->Post("/csm/zorvApi/plan/status", h, "", "text/plain");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, 500);
    // Only the status is replaced: the body is still the route's answer, encrypted as the key "4"
    // asks.
    EXPECT_EQ(cipher.decrypt(status->body), R"({"success":"false"})");

    auto type = client->Post("/csm/zorvApi/plan/type", h, "", "text/plain");
    ASSERT_TRUE(type);
    EXPECT_EQ(type->get_header_value("Content-Type"), "application/json");

    auto garbage = client->Post("/csm/zorvApi/plan/garbage", h, "", "text/plain");
    ASSERT_TRUE(garbage);
    // The bytes are compared raw, without decrypting, because the fault's bytes take the place of
    // the encrypted answer.
    EXPECT_EQ(garbage->body, Fault::garbage().bytes);

    // An httplib result is false when no HTTP response was received, which is how a closed
    // connection differs from an error status.
    EXPECT_FALSE(client->Post("/csm/zorvApi/plan/closed", h, "", "text/plain"));

    // The connection closes before the route acts, or after it (a change
    // made, its answer lost).
    std::atomic<int> acted{0};
    // The wildcard registered earlier matches this path too; the count reaching 1 below shows that
    // this exact route is the one that runs. The counter is atomic because the handler runs on a
    // thread of the server while the test waits in the client.
    server.route("POST", "/csm/zorvApi/plan/acts", peers::RouteEffect::Changes, [&](const peers::RecordedRequest&) {
        ++acted;
        return Answer::text("{}");
    });
    server.fail("POST", "/csm/zorvApi/plan/acts", Fault::closeConnection());
    EXPECT_FALSE(client->Post("/csm/zorvApi/plan/acts", h, "", "text/plain"));
    EXPECT_EQ(acted, 0);
    // To the client both faults look the same, a request without an answer. Only the counter tells
    // them apart: still 0 after closeConnection, 1 after answerLost.
    server.fail("POST", "/csm/zorvApi/plan/acts", Fault::answerLost());
    EXPECT_FALSE(client->Post("/csm/zorvApi/plan/acts", h, "", "text/plain"));
    EXPECT_EQ(acted, 1);

    auto page = client->Post("/csm/zorvApi/plan/page", h, "", "text/plain");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 502);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html");
    // The page is searched without decrypting, although the request carried the key "4": an error
    // page is not encrypted as a route's answer is.
    EXPECT_NE(page->body.find("502"), std::string::npos) << "the server's page, not the route's answer";

    server.fail("GET", "/zorvApi/slow", Fault::stall());
    auto started = std::chrono::steady_clock::now();
    // The client call below blocks this thread while the answer is stalled, so the release has to
    // come from another one.
    std::thread later([&] {
        server.waitForRequests(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.releaseStalls();
    });
    auto slow = client->Get("/zorvApi/slow");
    // Joined before the assertion: a failed ASSERT returns from the test, and destroying a
    // std::thread that is still joinable terminates the process.
    later.join();
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->status, 404);  // no route: the stall was all
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));

    // A stall told after the release stalls again.
    server.fail("GET", "/zorvApi/slow", Fault::stall(0.3));
    // No release is called this time, so the stall must end by itself after the 0.3 seconds it was
    // given.
    started = std::chrono::steady_clock::now();
    ASSERT_TRUE(client->Get("/zorvApi/slow"));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
}

TEST_F(ProductServerTest, ServesTheDemoDataAndOnlyItsMounts) {
    std::string error;
    ASSERT_TRUE(server.loadRoutesFromDirectory(peers::demoDataDirectory(), &error)) << error;
    EXPECT_FALSE(server.routeList().empty());
    std::string path = "/vudadedUza/rest/" + cipher.encrypt("user/login/13800000000/123456");
    auto login = client->Post(path.c_str(), {{"duvededkey", "4"}}, "", "application/json");
    ASSERT_TRUE(login);
    // decrypt gives an optional; value_or lets a failed decryption show up as a failed check
    // below.
    pf::Value answer = pf::parseJSON(cipher.decrypt(login->body).value_or(""));
    EXPECT_EQ(answer["success"], "true");
    EXPECT_FALSE(answer["data"]["id"].str().empty());

    // Under a mount an unknown path is answered with a JSON failure, outside the mounts with bare
    // text; both have status 404.
    auto unknown = client->Get("/vudadedUza/rest/no/such/thing", {{"duvededkey", "1"}});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    EXPECT_EQ(pf::parseJSON(unknown->body)["success"], "false");
    auto outside = client->Get("/etc/passwd");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 404);
    EXPECT_EQ(outside->body, "not found");

    // A data file's route states what it does too.
    const std::string file = pf::joinPath(home_, "routes.json");
    // The route is complete but for its effect, so loading must fail, and the error must name the
    // missing field.
    ASSERT_TRUE(pf::writeFileAtomically(
        file, R"({"routes": [{"method": "GET", "path": "/vudadedUza/rest/cart/delete/{u}", "answer": {}}]})"));
    EXPECT_FALSE(server.loadRoutes(file, &error));
    EXPECT_NE(error.find("effect"), std::string::npos) << error;
}

// Every route says where it is registered what it does, whatever its
// method, and a request of a route stated a read whose handler changed the
// state fails (500, named on the server until it is gone) where a change
// or a read that changes nothing is answered; the routes are listed with
// what they said, in order.
TEST_F(ProductServerTest, RoutesDeclareWhatTheyDoAndAReadThatChangesFails) {
    int deleted = 0;
    auto deletes = [&](const peers::RecordedRequest&) {
        ++deleted;
        peers::stateChanged();
        return Answer::text(R"({"success":"true"})");
    };
    server.route("GET", "/vudadedUza/rest/cart/delete/{user}", peers::RouteEffect::Changes, deletes);
    server.route("GET", "/vudadedUza/rest/cart/cartList/{user}", peers::RouteEffect::Reads,
                 Answer::text(R"({"success":"true"})"));
    // The same handler as the delete route, registered as a read: the only difference between a
    // 200 and a 500 is what the route declared.
    server.route("POST", "/vudadedUza/rest/cart/find", peers::RouteEffect::Reads, deletes);
    server.route("POST", "/vudadedUza/rest/cart/save", peers::RouteEffect::Changes, Answer::text("{}"));

    struct Case {
        const char* method;
        const char* path;
        int status;
    } cases[] = {
        {"GET", "/vudadedUza/rest/cart/delete/U1?id=7", 200},
        {"GET", "/vudadedUza/rest/cart/cartList/U1", 200},
        {"POST", "/vudadedUza/rest/cart/find", 500},
        {"POST", "/vudadedUza/rest/cart/save", 200},
    };
    for (const auto& c : cases) {
        httplib::Headers headers{{"duvededkey", "1"}};
        auto res = std::string(c.method) == "GET" ? client->Get(c.path, headers)
                                                  : client->Post(c.path, headers, "{}", "text/plain");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.method << " " << c.path;
    }
    // Both the delete and the find ran the handler. The 500 reports a change already made; it does
    // not prevent it or undo it.
    EXPECT_EQ(deleted, 2);
    // Clearing the recorded requests must not clear the name of the read that changed state, which
    // is checked next.
    server.clearRequests();
    EXPECT_EQ(server.readsThatChangedState(), std::vector<std::string>{"POST /vudadedUza/rest/cart/find"});

    std::vector<std::string> declared;
    for (const auto& r : server.declaredRoutes())
        declared.push_back(r.method + " " + r.pattern +
                           (r.effect == peers::RouteEffect::Changes ? " changes" : " reads"));
    EXPECT_EQ(declared,
              (std::vector<std::string>{
                  "GET /vudadedUza/rest/cart/delete/{user} changes", "GET /vudadedUza/rest/cart/cartList/{user} reads",
                  "POST /vudadedUza/rest/cart/find reads", "POST /vudadedUza/rest/cart/save changes"}));
}

// A demo's routes reach its data only through its holder: a handler that
// takes the data to change it has changed it, whether or not it says so, so
// a route stated a read whose handler does fails (500, named), and a read
// that takes the data const, or a change, is answered.
TEST_F(ProductServerTest, ADemoRouteStatedAReadThatTakesItsDataToChangeItFails) {
    struct Shelf {
        // Mutable, so that the mutex can be locked through a const Shelf as well, which is what a
        // read is handed.
        mutable std::mutex mutex;
        std::vector<std::string> items{"seeded"};
    };
    auto shelf = std::make_shared<peers::Tracked<Shelf>>();
    // The routes are given a weak pointer; shelf is the owner here and stays in scope for all the
    // requests below.
    std::weak_ptr<peers::Tracked<Shelf>> weak = shelf;
    const std::string rest = "/vudadedUza/rest/shelf/";
    auto count = [](const Shelf& s) { return Answer::text(std::to_string(s.items.size())); };
    peers::routeDemo(server, weak, "GET", rest + "list", peers::RouteEffect::Reads,
                     [count](const Shelf& s, const peers::RecordedRequest&) { return count(s); });
    peers::routeDemo(server, weak, "GET", rest + "add", peers::RouteEffect::Changes,
                     [count](Shelf& s, const peers::RecordedRequest&) {
                         s.items.push_back("added");
                         return count(s);
                     });
    // Stated a read, it keeps what it was asked for.
    peers::routeDemo(server, weak, "GET", rest + "find", peers::RouteEffect::Reads,
                     [count](Shelf& s, const peers::RecordedRequest&) {
                         s.items.push_back("asked");
                         return count(s);
                     });
    struct Case {
        const char* route;
        int status;
        const char* body;
    } cases[] = {{"list", 200, "1"}, {"add", 200, "2"}, {"find", 500, nullptr}, {"list", 200, "3"}};
    for (const auto& c : cases) {
        auto res = client->Get((rest + c.route).c_str(), {{"duvededkey", "1"}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.route;
        if (c.body) {
            EXPECT_EQ(res->body, c.body) << c.route;
        }
    }
    EXPECT_EQ(server.readsThatChangedState(), std::vector<std::string>{"GET " + rest + "find"});
}
