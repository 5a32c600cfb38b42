// The REST request layer against the product server's stand-in, over real
// HTTP on loopback.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/AllMethod.h"
#include "core/AllMethodDelegate.h"
#include "core/ChangingRoutes.h"
#include "core/RequestRoad.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "peers/ProductServer.h"
#include "peers/ServerCipher.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/HTTPRequestOperationManager.h"
#include "platform/net/NSURLError.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "tests/platform/net/RawServer.h"
#include "tests/support/TestSupport.h"

using peers::Answer;
using peers::Fault;
using peers::RecordedRequest;
using pf::Value;
using qv::AllMethod;

namespace {

struct Call {
    std::string form;  // "short", "long" or "index"
    std::string data;
    long tag = 0;
    Value object = {};
    long index = -1;
};

// A screen that implements every callback form and records the calls.
class Screen : public pf::NSObject,
               public qv::AFOperationDelegate,
               public qv::AFOperationObjectDelegate,
               public qv::AFOperationIndexDelegate {
public:
    std::vector<Call> calls;
    void afOperation(pf::HTTPRequestOperation&, const std::string& data, long tag) override {
        calls.push_back({"short", data, tag});
    }
    void afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag, const Value& o) override {
        calls.push_back({"long", data, tag, o});
    }
    void afOperationAndIndex(pf::HTTPRequestOperation&, const std::string& data, long tag, long index) override {
        calls.push_back({"index", data, tag, Value(), index});
    }
};

// A screen with only the long form.
class LongFormScreen : public pf::NSObject, public qv::AFOperationObjectDelegate {
public:
    std::vector<Call> calls;
    void afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag, const Value& o) override {
        calls.push_back({"long", data, tag, o});
    }
};

std::vector<std::string> forms(const std::vector<Call>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.form);
    return out;
}

const std::string kAnswer = R"({"success":"true","data":{"id":"7","name":"王小明"}})";

class RestLayerTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_GT(server.start(), 0);
        pf::Settings::shared().set("server.product", Value(server.baseURL()));
        screen = std::make_shared<Screen>();
    }
    void TearDown() override {
        server.stop();
        AppTest::TearDown();
    }
    // Waits for n callbacks of the screen.
    void answered(std::size_t n = 1) {
        ASSERT_TRUE(qvtest::waitFor([&] { return screen->calls.size() >= n; }));
    }
    RecordedRequest only() {
        auto all = server.requests();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? RecordedRequest{} : all.front();
    }

    peers::ProductServer server;
    peers::ServerCipher cipher;
    std::shared_ptr<Screen> screen;
};

}  // namespace

TEST_F(RestLayerTest, EncryptedPostCarriesCipherPathBodyAndHeaders) {
    server.route("POST", "/vudadedUza/rest/user/login", peers::RouteEffect::Changes, Answer::text(kAnswer));
    Value params = Value::dict({{"phone", "13800000000"}, {"n", 12}, {"note", "a\"b\nc"}});
    AllMethod::postData(params, screen, qv::restBase() + "/user/login", AllMethod::POST, 5, Value("obj"), true);
    answered(2);

    RecordedRequest r = only();
    std::string hexTail = r.path.substr(std::string("/vudadedUza/rest/").size());
    EXPECT_EQ(hexTail, AllMethod::encryContent("user/login"));
    EXPECT_EQ(r.decryptedPath, "/vudadedUza/rest/user/login");
    EXPECT_EQ(r.header("duvededkey"), "4");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Content-Length"), std::to_string(r.body.size()));
    EXPECT_EQ(r.body.find_first_not_of("0123456789ABCDEF"), std::string::npos) << r.body;
    EXPECT_EQ(r.decryptedBody, R"({"phone":"13800000000","n":12,"note":"a\"b\nc"})");
    EXPECT_FALSE(r.hasHeader("uuid"));
    EXPECT_FALSE(r.hasHeader("version"));

    EXPECT_EQ(forms(screen->calls), (std::vector<std::string>{"short", "long"}));
    for (const auto& c : screen->calls) {
        EXPECT_EQ(c.data, kAnswer) << "the ciphertext answer arrives decrypted";
        EXPECT_EQ(c.tag, 5);
    }
    EXPECT_EQ(screen->calls[1].object, "obj");
}

TEST_F(RestLayerTest, GetsFollowTheFlag) {
    Answer cipherAnswer = Answer::text(kAnswer);
    cipherAnswer.cipher = Answer::Cipher::Always;
    server.route("GET", "/vudadedUza/rest/user/accountInfo/{id}", peers::RouteEffect::Reads, cipherAnswer);

    // Flag off: URL as it is, duvededkey "1", the answer reaches the screen
    // as it came even though it is ciphertext.
    std::string url = qv::restBase() + "/user/accountInfo/U1?from=me";
    AllMethod::postData(Value(), screen, url, AllMethod::GET, 1, Value(), false);
    answered(2);
    RecordedRequest plain = only();
    EXPECT_EQ(plain.target, "/vudadedUza/rest/user/accountInfo/U1?from=me");
    EXPECT_FALSE(plain.pathWasEncrypted);
    EXPECT_EQ(plain.header("duvededkey"), "1");
    EXPECT_EQ(plain.header("uuid"), pf::Settings::shared().string("app.displayName"));
    EXPECT_EQ(plain.header("version"), pf::Settings::shared().string("app.shortVersion"));
    EXPECT_FALSE(plain.hasHeader("Content-Length"));
    EXPECT_EQ(screen->calls[0].data, cipher.encrypt(kAnswer));

    // Flag on: path and query encrypted, empty duvededkey, answer decrypted.
    server.clearRequests();
    screen->calls.clear();
    AllMethod::postData(Value(), screen, url, AllMethod::GET, 2, Value(), true);
    answered(2);
    RecordedRequest hidden = only();
    EXPECT_TRUE(hidden.pathWasEncrypted);
    EXPECT_EQ(hidden.query, "");
    EXPECT_EQ(hidden.decryptedPath, "/vudadedUza/rest/user/accountInfo/U1");
    EXPECT_EQ(hidden.decryptedQuery, "from=me");
    EXPECT_TRUE(hidden.hasHeader("duvededkey"));
    EXPECT_EQ(hidden.header("duvededkey"), "") << "sent empty";
    EXPECT_EQ(screen->calls[0].data, kAnswer);
}

// A GET that changes something goes out as a GET, and once, though its
// caller sends it as any GET: the layer knows the route. A server that acts
// on it and then drops the kept-alive connection it came on gets no second
// one, and the screen has no answer ("fail").
TEST_F(RestLayerTest, AChangingGetIsSentOnce) {
    qvtest::RawServer raw([](const std::string& request) -> std::optional<std::string> {
        if (pf::contains(request, "/cart/delete/")) return std::nullopt;  // acts, then drops the connection
        return qvtest::httpAnswer(200, {"Content-Type: text/plain"}, "listed");
    });
    // The change rides the connection that the read kept alive.
    AllMethod::postData(Value(), screen, raw.url("/vudadedUza/rest/cart/cartList/U1"), AllMethod::GET, 1, Value(),
                        false);
    answered(2);
    AllMethod::postData(Value(), screen, raw.url("/vudadedUza/rest/cart/delete/U1?id=7"), AllMethod::GET, 2, Value(),
                        false);
    answered(4);
    EXPECT_EQ(screen->calls[2].data, "fail");
    auto wire = raw.requests();
    ASSERT_EQ(wire.size(), 2u) << "the delete went once";
    EXPECT_TRUE(wire[1].starts_with("GET /vudadedUza/rest/cart/delete/U1?id=7 HTTP/1.1\r\n")) << wire[1];
}

// Every route declared changing, sent by its caller as a plain GET (its
// path encrypted, as the screens send it): the server acts on it and drops
// its answer. It went once, marked as a change, was acted on once, and the
// caller is told an answer that says nothing of it: not known.
TEST_F(RestLayerTest, EveryDeclaredChangeGoesMarkedOnceAndItsLostAnswerIsNotKnown) {
    std::map<std::string, int> acted;
    long tag = 0;
    for (const std::string& route : qv::changingGetRoutes()) {
        SCOPED_TRACE(route);
        server.clearRequests();
        server.route("GET", route, peers::RouteEffect::Reads, [&acted, route](const RecordedRequest&) {
            ++acted[route];
            return Answer::text(R"({"success":"true"})");
        });
        server.fail("GET", route, Fault::answerLost());
        std::string path = route;
        for (auto open = path.find('{'); open != std::string::npos; open = path.find('{'))
            path.replace(open, path.find('}', open) - open + 1, "x1");
        AllMethod::postData(Value(), screen, server.baseURL() + path + "?id=7", AllMethod::GET, ++tag, Value(), true);
        answered(static_cast<std::size_t>(2 * tag));
        const auto wire = server.requests();
        ASSERT_EQ(wire.size(), 1u);
        EXPECT_EQ(wire[0].decryptedPath, path);
        EXPECT_FALSE(wire[0].hasHeader("X-Change")) << "the wire names no change of its own";
        EXPECT_EQ(acted[route], 1);
        EXPECT_EQ(screen->calls.back().data, "fail");
        EXPECT_TRUE(qv::outcomeNotKnown(pf::parseJSON(screen->calls.back().data)));
    }
}

// A change to the application's servers made past the request layer (the
// HTTP client or the loader used straight) is refused by the network before
// anything is sent, a GET of a changing route or a POST, the product
// server's or a hospital's; a read goes (a picture or a voice file kept
// there), and so do the layer's own changes.
TEST_F(RestLayerTest, ARequestSentPastTheLayerIsRefusedBeforeItGoes) {
    int acted = 0;
    for (const char* pattern :
         {"/vudadedUza/rest/cart/delete/{user}", "/vudadedUza/rest/cart/cartList/{user}", "/csm/zorvApi/plan/{user}"})
        server.route("GET", pattern, peers::RouteEffect::Reads, [&](const RecordedRequest&) {
            ++acted;
            return Answer::text(R"({"success":"true"})");
        });
    server.route("POST", "/zorvApi/user/save", peers::RouteEffect::Changes, Answer::text(R"({"success":"true"})"));
    server.route("POST", "/kavelink/web/PXR.PublicService.cls", peers::RouteEffect::Changes, Answer::text("<x/>"));
    server.route("GET", "/peers/photos/{name}", peers::RouteEffect::Reads, Answer::text("picture"));
    auto manager = pf::HTTPRequestOperationManager::manager();
    manager->setResponseSerializer(pf::HTTPResponseSerializer::serializer());
    struct Case {
        const char* method;
        const char* path;
        bool goes;
    } cases[] = {
        {"GET", "/vudadedUza/rest/cart/delete/U1?id=7", false},
        {"POST", "/zorvApi/user/save", false},
        {"POST", "/kavelink/web/PXR.PublicService.cls", false},
        {"GET", "/vudadedUza/rest/cart/cartList/U1", true},
        {"GET", "/csm/zorvApi/plan/U1", true},
        {"GET", "/peers/photos/a.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.clearRequests();
        std::optional<pf::NSError> error;
        bool done = false;
        pf::NSURLRequest request(server.baseURL() + c.path);
        request.setHTTPMethod(c.method);
        manager->operationQueue().addOperation(manager->HTTPRequestOperationWithRequest(
            request, [&](pf::HTTPRequestOperation&, const Value&) { done = true; },
            [&](pf::HTTPRequestOperation&, const pf::NSError& e) {
                error = e;
                done = true;
            }));
        ASSERT_TRUE(qvtest::waitFor([&] { return done; }));
        EXPECT_EQ(!error, c.goes);
        if (!c.goes) {
            EXPECT_EQ(error->code(), pf::NSURLErrorUnsupportedURL);
        }
        EXPECT_EQ(server.requests().size(), c.goes ? 1u : 0u);
    }
    EXPECT_EQ(acted, 2) << "the reads";
    // The layer's own changes, to the same addresses.
    server.clearRequests();
    AllMethod::postData(Value(), screen, server.baseURL() + "/vudadedUza/rest/cart/delete/U1?id=7", AllMethod::GET, 1,
                        Value(), false);
    AllMethod::sendPlainJSON(std::string("{}"), screen, server.baseURL() + "/zorvApi/user/save", AllMethod::POST, 2);
    answered(3);
    EXPECT_EQ(acted, 3);
    EXPECT_EQ(server.requests().size(), 2u);
}

namespace {
// A screen that notes the overlay as each answer is handed to it.
class OverlayAtAnswer : public pf::NSObject, public qv::AFOperationDelegate {
public:
    std::vector<pf::ProgressHUDState> seen;
    void afOperation(pf::HTTPRequestOperation&, const std::string&, long) override {
        seen.push_back(pf::ProgressHUD::state());
    }
};
}  // namespace

// Every change the layer sends holds the screen until its outcome has been
// handed over, sent outside a tap and with no wait of its screen's: a bare
// wait takes the touches from the send to the answer, and goes with it. A
// read holds nothing.
TEST_F(RestLayerTest, AChangeHoldsTheScreenUntilItsOutcomeInATapOrNot) {
    server.route("POST", "/vudadedUza/rest/cart/save", peers::RouteEffect::Changes, Answer::text(kAnswer));
    server.route("GET", "/vudadedUza/rest/cart/delete/{user}", peers::RouteEffect::Changes, Answer::text(kAnswer));
    server.route("GET", "/vudadedUza/rest/cart/cartList/{user}", peers::RouteEffect::Reads, Answer::text(kAnswer));
    auto overlay = std::make_shared<OverlayAtAnswer>();
    struct Case {
        const char* path;
        long method;
        bool holds;
    } cases[] = {
        {"/cart/save", AllMethod::POST, true},
        {"/cart/delete/U1?id=7", AllMethod::GET, true},
        {"/cart/cartList/U1", AllMethod::GET, false},
    };
    long tag = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        AllMethod::postData(Value(), overlay, qv::restBase() + c.path, c.method, ++tag, Value(), false);
        const pf::ProgressHUDState sent = pf::ProgressHUD::state();
        EXPECT_EQ(sent.visible, c.holds);
        if (c.holds) {
            EXPECT_EQ(sent.maskType, pf::ProgressHUDMaskType::Clear);
        }
        ASSERT_TRUE(qvtest::waitFor([&] { return overlay->seen.size() == static_cast<std::size_t>(tag); }));
        const pf::ProgressHUDState atAnswer = overlay->seen.back();
        EXPECT_EQ(atAnswer.visible && atAnswer.maskType == pf::ProgressHUDMaskType::Clear, c.holds);
        EXPECT_FALSE(pf::ProgressHUD::isVisible()) << "the hold goes with the outcome";
    }
}

// The road's addresses are those under the product server's API bases,
// wherever its address puts them, and the hospitals' services; another
// prefix on the same server is not.
TEST_F(RestLayerTest, TheRoadIsTheServersApiBases) {
    struct Case {
        const char* server;
        const char* url;
        bool onRoad;
    } cases[] = {
        {"http://127.0.0.1:8701", "http://127.0.0.1:8701/vudadedUza/rest/cart/save", true},
        {"http://127.0.0.1:8701", "http://127.0.0.1:8701/csm/zorvApi/plan/U1", true},
        {"http://127.0.0.1:8701", "http://127.0.0.1:8701/duveded/zorvApi/message/x", true},
        {"http://127.0.0.1:8701", "http://127.0.0.1:8701/zorvApi/user/save", true},
        {"http://127.0.0.1:8701", "http://10.0.0.9/h1001/PXR.PublicService.cls", true},
        {"http://127.0.0.1:8701", "http://127.0.0.1:8701/vudadedUza/restx/save", false},
        {"http://127.0.0.1:8701", "http://127.0.0.1:8701/csm/form/a", false},
        {"http://127.0.0.1:8701", "http://127.0.0.1:8701/tenpay/payNotifyUrl.jsp", false},
        {"http://host/app", "http://host/app/vudadedUza/rest/cart/save", true},
        {"http://host/app/", "http://host/app/zorvApi/user/save", true},
        {"http://host/app", "http://host/vudadedUza/rest/cart/save", false},
    };
    for (const auto& c : cases) {
        pf::Settings::shared().set("server.product", Value(c.server));
        EXPECT_EQ(qv::onTheRoad(c.url), c.onRoad) << c.server << " " << c.url;
    }
}

TEST_F(RestLayerTest, APostWithoutBodyCarriesNoContentLength) {
    qvtest::RawServer raw(
        [](const std::string&) { return qvtest::httpAnswer(200, {"Content-Type: text/plain"}, "plain answer"); });
    AllMethod::postData(Value(), screen, raw.url("/vudadedUza/rest/user/logout"), AllMethod::POST, 3, Value(), false);
    answered(2);
    std::string wire = raw.requests().at(0);
    EXPECT_TRUE(wire.starts_with("POST /vudadedUza/rest/user/logout HTTP/1.1\r\n")) << wire;
    EXPECT_TRUE(pf::contains(wire, "\r\nContent-Type: application/json\r\n")) << wire;
    EXPECT_TRUE(pf::contains(wire, "\r\nduvededkey: 4\r\n")) << wire;
    EXPECT_FALSE(pf::contains(pf::lowercase(wire), "content-length")) << wire;
    EXPECT_TRUE(wire.ends_with("\r\n\r\n")) << "nothing after the head: " << wire;
    EXPECT_EQ(screen->calls[0].data, "plain answer");
}

TEST_F(RestLayerTest, FailurePathsDeliverWhatCame) {
    server.route("POST", "/vudadedUza/rest/order/*", peers::RouteEffect::Changes,
                 Answer::text(R"({"success":"false","msg":"库存不足"})"));
    server.route("GET", "/duveded/zorvApi/message/*", peers::RouteEffect::Reads, Answer::text(R"({"success":"true"})"));
    server.fail("POST", "/vudadedUza/rest/order/500", Fault::withStatus(500));
    server.fail("GET", "/duveded/zorvApi/message/json", Fault::withContentType("application/json"));
    server.fail("POST", "/vudadedUza/rest/order/closed", Fault::closeConnection());
    server.fail("POST", "/vudadedUza/rest/order/garbage", Fault::garbage());
    int gone;
    {
        peers::ProductServer other;
        gone = other.start();
    }
    struct Case {
        std::string url;
        long type;
        std::string expected;
    } cases[] = {
        // a 500 whose body is ciphertext arrives decrypted
        {qv::restBase() + "/order/500", AllMethod::POST, R"({"success":"false","msg":"库存不足"})"},
        // "application/json" takes the failure path; the text arrives raw
        {server.baseURL() + "/duveded/zorvApi/message/json", AllMethod::GET, R"({"success":"true"})"},
        {qv::restBase() + "/order/closed", AllMethod::POST, "fail"},
        {qv::restBase() + "/order/garbage", AllMethod::POST, "fail"},
        {"http://127.0.0.1:" + std::to_string(gone) + "/vudadedUza/rest/user/login", AllMethod::POST, "fail"},
        {qv::restBase() + "/not a url/中文", AllMethod::POST, "fail"},
    };
    for (const auto& c : cases) {
        screen->calls.clear();
        AllMethod::postData(Value::dict({{"a", 1}}), screen, c.url, c.type, 9, Value(), false);
        answered(2);
        EXPECT_EQ(screen->calls[0].data, c.expected) << c.url;
        EXPECT_EQ(screen->calls[1].data, c.expected) << c.url;
    }
}

TEST_F(RestLayerTest, TimeOutAfterTwentySecondsGivesFail) {
    server.fail("POST", "/vudadedUza/rest/slow", Fault::stall());
    AllMethod::postData(Value(), screen, qv::restBase() + "/slow", AllMethod::POST, 3, Value(), true);
    ASSERT_TRUE(server.waitForRequests(1));
    RecordedRequest r = only();
    EXPECT_TRUE(r.body.empty()) << "a POST without data has no body";
    EXPECT_FALSE(r.hasHeader("Content-Length"));
    pf::RunLoop::main().advance(19);
    pf::RunLoop::main().runFor(0.05);
    EXPECT_TRUE(screen->calls.empty());
    pf::RunLoop::main().advance(1.5);
    answered(2);
    EXPECT_EQ(screen->calls[0].data, "fail");
}

TEST_F(RestLayerTest, ZorvApiCallsSplitAfterZorvApi) {
    server.route("GET", "/csm/zorvApi/plan/list", peers::RouteEffect::Reads, Answer::text(kAnswer));
    server.route("POST", "/vudadedUza/rest/zorvApi/user/phoneHosRegister/{tel}/{pw}", peers::RouteEffect::Changes,
                 Answer::text(kAnswer));

    // The care-plan call: the whole tail after "zorvApi/" encrypted; only
    // duvededkey "4"; a delegate with only the long form gets a nil object.
    auto longOnly = std::make_shared<LongFormScreen>();
    AllMethod::followUpPostData(Value(), longOnly, qv::carePlanBase() + "/plan/list?page=1&zorvApi/x=2", AllMethod::GET,
                                4);
    ASSERT_TRUE(qvtest::waitFor([&] { return !longOnly->calls.empty(); }));
    RecordedRequest plan = only();
    EXPECT_TRUE(pf::hasPrefix(plan.target, "/csm/zorvApi/"));
    EXPECT_EQ(plan.decryptedPath, "/csm/zorvApi/plan/list");
    EXPECT_EQ(plan.decryptedQuery, "page=1&zorvApi/x=2");
    EXPECT_EQ(plan.header("duvededkey"), "4");
    EXPECT_FALSE(plan.hasHeader("uuid"));
    ASSERT_EQ(longOnly->calls.size(), 1u);
    EXPECT_EQ(longOnly->calls[0].data, kAnswer);
    EXPECT_TRUE(longOnly->calls[0].object.isNil());

    // The main call's form without flag splits after "zorvApi/" too.
    server.clearRequests();
    AllMethod::postDataAndObject(Value::array({Value::dict({{"cardNo", "0001"}})}), screen,
                                 qv::restBase() + "/zorvApi/user/phoneHosRegister/138/pw", AllMethod::POST, 6,
                                 Value(42));
    answered(2);
    RecordedRequest reg = only();
    EXPECT_EQ(reg.decryptedPath, "/vudadedUza/rest/zorvApi/user/phoneHosRegister/138/pw");
    EXPECT_EQ(reg.decryptedBody, R"([{"cardNo":"0001"}])");
    EXPECT_EQ(forms(screen->calls), (std::vector<std::string>{"short", "long"}));
    EXPECT_EQ(screen->calls[1].object, 42);
}

TEST_F(RestLayerTest, FormWithoutObjectEncryptsThePathAlways) {
    server.route("GET", "/vudadedUza/rest/*", peers::RouteEffect::Reads, Answer::text(kAnswer));
    std::string url = qv::restBase() + "/a/vudadedUza/rest/b";
    struct Case {
        bool flag;
        bool hasKey;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        server.clearRequests();
        screen->calls.clear();
        AllMethod::postDataIsEncrypt(Value(), screen, url, AllMethod::GET, 8, c.flag);
        answered(1);
        RecordedRequest r = only();
        EXPECT_EQ(r.decryptedPath, "/vudadedUza/rest/a/vudadedUza/rest/b") << "split after the first occurrence only";
        EXPECT_EQ(r.hasHeader("duvededkey"), c.hasKey);
        if (c.hasKey) {
            EXPECT_EQ(r.header("duvededkey"), "1");
        }
        EXPECT_EQ(r.header("uuid"), pf::Settings::shared().string("app.displayName"));
        pf::RunLoop::main().runFor(0.02);
        EXPECT_EQ(forms(screen->calls), std::vector<std::string>{"short"});
        // Without the flag the server answers plainly; with it, in ciphertext:
        // every answer is decrypted where it can be.
        EXPECT_EQ(screen->calls[0].data, kAnswer);
    }
}

TEST_F(RestLayerTest, UploadNamesItsPartAndBusinessIdentifier) {
    server.route(
        "POST", "/vudadedUza/rest/attachment/upload", peers::RouteEffect::Changes, [](const RecordedRequest& r) {
            return Answer::json(Value::dict(
                {{"success", "true"},
                 {"data", Value::array({Value::dict({{"id", "3"}, {"businessId", r.header("businessId")}})})}}));
        });
    pf::Bytes voice(200000, 0x49);

    struct Case {
        long tag;
        Value object;
        std::string extension, type;
        std::string businessId;  // "" for a fresh random one
        Value handedBack;
    } cases[] = {
        {AllMethod::kVoiceUploadTag, Value::dict({{"businessId", "B77"}, {"message", "M"}}), ".mp3", "audio/mpeg",
         "B77", Value("M")},
        {AllMethod::kVideoUploadTag, Value("T5"), ".png", "image/png", "T5", Value("T5")},
        {1, Value(), ".png", "image/png", "", Value()},
    };
    for (const auto& c : cases) {
        server.clearRequests();
        screen->calls.clear();
        const std::size_t before = pf::ProgressHUD::history().size();
        AllMethod::postSingleFile(voice, screen, c.tag, c.object, "SJ");
        answered(2);
        // The overlay held the screen from the send (a bare wait), then
        // showed the progress, up to the whole body, and is gone.
        std::vector<double> shown;
        const auto& history = pf::ProgressHUD::history();
        ASSERT_GT(history.size(), before);
        EXPECT_EQ(history[before].kind, pf::ProgressHUDKind::Spinner);
        EXPECT_EQ(history[before].maskType, pf::ProgressHUDMaskType::Clear);
        for (const auto& state :
             std::vector(history.begin() + static_cast<std::ptrdiff_t>(before) + 1, history.end())) {
            ASSERT_EQ(state.kind, pf::ProgressHUDKind::Progress);
            EXPECT_EQ(state.maskType, pf::ProgressHUDMaskType::Clear);
            EXPECT_EQ(state.status, pf::format("%.0f%%", state.progress * 100));
            shown.push_back(state.progress);
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        EXPECT_DOUBLE_EQ(shown.back(), 1.0);
        EXPECT_EQ(pf::ProgressHUD::history().back().status, "100%");
        EXPECT_FALSE(pf::ProgressHUD::isVisible());

        RecordedRequest r = only();
        ASSERT_EQ(r.parts.size(), 1u);
        const auto& part = r.parts[0];
        EXPECT_EQ(part.name, "upload");
        EXPECT_TRUE(pf::hasSuffix(part.fileName, c.extension)) << part.fileName;
        EXPECT_TRUE(pf::contains(part.fileName, "2026")) << part.fileName;
        EXPECT_FALSE(pf::contains(part.fileName, " ")) << part.fileName;
        EXPECT_EQ(part.contentType, c.type);
        EXPECT_EQ(part.content.size(), voice.size());
        EXPECT_TRUE(pf::hasPrefix(r.header("Content-Type"), "multipart/form-data; boundary="));
        EXPECT_EQ(r.header("uuid"), pf::Settings::shared().string("app.displayName"));
        std::string id = r.header("businessId");
        if (c.businessId.empty()) {
            EXPECT_EQ(id.size(), 32u);
            EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << id;
        } else {
            EXPECT_EQ(id, c.businessId);
        }
        EXPECT_EQ(r.decryptedQuery, "businessType=SJ&businessId=" + id);
        EXPECT_EQ(forms(screen->calls), (std::vector<std::string>{"long", "short"}));
        EXPECT_EQ(screen->calls[0].object, c.handedBack);
        EXPECT_EQ(screen->calls[0].data, R"({"success":"true","data":[{"id":"3","businessId":")" + id + "\"}]}")
            << "the upload answer is never decrypted";
    }
}

TEST_F(RestLayerTest, PostFileAnswersThroughTheIndexForm) {
    server.route("POST", "/vudadedUza/rest/consult/addFile", peers::RouteEffect::Changes,
                 Answer::text(R"({"success":"true"})"));
    AllMethod::postFile(pf::Bytes{1, 2, 3}, Value::dict({{"orderId", "88"}}), screen,
                        qv::restBase() + "/consult/addFile", AllMethod::kVideoUploadTag, 2);
    answered(1);
    RecordedRequest r = only();
    ASSERT_EQ(r.parts.size(), 2u);
    const auto& file = r.parts[0].name == "upload" ? r.parts[0] : r.parts[1];
    const auto& field = r.parts[0].name == "upload" ? r.parts[1] : r.parts[0];
    EXPECT_TRUE(pf::hasSuffix(file.fileName, ".MOV")) << file.fileName;
    EXPECT_EQ(file.contentType, "video/quicktime");
    EXPECT_EQ(field.name, "orderId");
    EXPECT_EQ(field.content, "88");
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(screen->calls[0].form, "index");
    EXPECT_EQ(screen->calls[0].index, 2);
    EXPECT_EQ(screen->calls[0].data, R"({"success":"true"})");
}

// A read asked while the same is out (a list's status tapped as the
// screen's first read of it goes, a cart read by a tap as the page's own
// goes) is not sent again: it waits for that read's answer, and each asker
// is told in the order they asked with its own tag and object; a screen
// asking the same again with the same tag and object is told once. Another
// address is read on its own, and a read asked after a change went is sent
// anew: the one out may not have seen the change.
TEST_F(RestLayerTest, AReadAskedWhileTheSameIsOutTakesItsAnswer) {
    const std::string route = "/vudadedUza/rest/cart/cartList/{user}";
    server.route("GET", route, peers::RouteEffect::Reads, Answer::text(kAnswer));
    server.route("POST", "/vudadedUza/rest/cart/save", peers::RouteEffect::Changes, Answer::text(kAnswer));
    const auto reads = [&](const std::string& user) {
        auto all = server.requests();
        return std::count_if(all.begin(), all.end(), [&](const RecordedRequest& r) {
            return r.decryptedPath == "/vudadedUza/rest/cart/cartList/" + user;
        });
    };
    const std::string list = qv::restBase() + "/cart/cartList/U1";
    auto other = std::make_shared<LongFormScreen>();
    server.fail("GET", route, Fault::stall());
    AllMethod::postData(Value(), screen, list, AllMethod::GET, 1, Value(1), true);
    AllMethod::postData(Value(), screen, list, AllMethod::GET, 1, Value(1), true);
    AllMethod::postData(Value(), screen, list, AllMethod::GET, 1, Value(2), true);
    AllMethod::postData(Value(), other, list, AllMethod::GET, 3, Value(), true);
    AllMethod::postData(Value(), other, qv::restBase() + "/cart/cartList/U2", AllMethod::GET, 4, Value(), true);
    ASSERT_TRUE(qvtest::waitFor([&] { return reads("U1") == 1 && reads("U2") == 1; }));
    server.releaseStalls();
    answered(4);
    ASSERT_TRUE(qvtest::waitFor([&] { return other->calls.size() >= 2; }));
    pf::RunLoop::main().runFor(0.05);
    EXPECT_EQ(reads("U1"), 1);
    ASSERT_EQ(screen->calls.size(), 4u);
    EXPECT_EQ(forms(screen->calls), (std::vector<std::string>{"short", "long", "short", "long"}));
    EXPECT_EQ(screen->calls[1].object, Value(1));
    EXPECT_EQ(screen->calls[3].object, Value(2));
    // Told of the joined read and of its own read of the other address, in
    // whichever order the two answers came.
    ASSERT_EQ(other->calls.size(), 2u);
    EXPECT_EQ(other->calls[0].tag + other->calls[1].tag, 3 + 4);
    for (const auto* calls : {&screen->calls, &other->calls})
        for (const Call& c : *calls) EXPECT_EQ(c.data, kAnswer);

    // Out before a change and asked after it: read again.
    server.clearRequests();
    screen->calls.clear();
    server.fail("GET", route, Fault::stall());
    AllMethod::postData(Value(), screen, list, AllMethod::GET, 1, Value(1), true);
    ASSERT_TRUE(qvtest::waitFor([&] { return reads("U1") == 1; }));
    AllMethod::postData(Value(), other, qv::restBase() + "/cart/save", AllMethod::POST, 5, Value(), true);
    ASSERT_TRUE(qvtest::waitFor([&] { return other->calls.size() == 3; }));
    AllMethod::postData(Value(), screen, list, AllMethod::GET, 1, Value(2), true);
    ASSERT_TRUE(qvtest::waitFor([&] { return reads("U1") == 2; }));
    // Asked after the change was answered, as that read was: joined to it.
    AllMethod::postData(Value(), screen, list, AllMethod::GET, 1, Value(3), true);
    server.releaseStalls();
    answered(6);
    pf::RunLoop::main().runFor(0.05);
    EXPECT_EQ(reads("U1"), 2);
    EXPECT_EQ(screen->calls.size(), 6u);
}

TEST_F(RestLayerTest, TheLayerHoldsTheDelegateUntilItsAnswer) {
    server.route("POST", "/vudadedUza/rest/feedback", peers::RouteEffect::Changes, Answer::text(kAnswer));
    std::vector<std::string> seen;
    struct Closing : pf::NSObject, qv::AFOperationDelegate {
        std::vector<std::string>* seen;
        void afOperation(pf::HTTPRequestOperation&, const std::string& data, long) override { seen->push_back(data); }
    };
    auto closing = std::make_shared<Closing>();
    closing->seen = &seen;
    std::weak_ptr<Closing> watch = closing;
    AllMethod::postData(Value("text body"), closing, qv::restBase() + "/feedback", AllMethod::POST, 1, Value(), true);
    closing.reset();  // the screen is closed
    ASSERT_TRUE(qvtest::waitFor([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0], kAnswer);
    EXPECT_EQ(only().decryptedBody, "text body");
    pf::RunLoop::main().runFor(0.02);
    EXPECT_TRUE(watch.expired()) << "let go once the answer is delivered";
}

TEST_F(RestLayerTest, HostChoiceAndRandomIdentifiers) {
    auto& settings = pf::Settings::shared();
    const char* keys[] = {"server.localTest", "server.staging1", "server.staging2", "server.product",
                          "server.localDev"};
    for (int i = 0; i < 5; ++i) settings.set(keys[i], Value("http://127.0.0.1:" + std::to_string(9000 + i)));
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(AllMethod::getHostUrlWithSuffix(std::nullopt), "http://127.0.0.1:9000");
    EXPECT_EQ(AllMethod::getHostUrlWithSuffix("all"),
              "http://127.0.0.1:9000,http://127.0.0.1:9001,http://127.0.0.1:9002,http://127.0.0.1:9003,http://"
              "127.0.0.1:9004");
    struct Case {
        Value host;
        std::string expected;
    } cases[] = {{Value(0), "http://127.0.0.1:9000/x"},
                 {Value(3), "http://127.0.0.1:9003/x"},
                 {Value("4"), "http://127.0.0.1:9004/x"},
                 {Value(5), "/x"},
                 {Value(-1), "/x"}};
    for (const auto& c : cases) {
        defaults.setObject(c.host, "host");
        EXPECT_EQ(AllMethod::getHostUrlWithSuffix("x"), c.expected) << c.host.description();
    }
    defaults.setInteger(1, "host");
    EXPECT_EQ(AllMethod::getHostUrlWithSuffix(""), "http://127.0.0.1:9001");

    std::array<int, 26> counts{};
    for (int i = 0; i < 400; ++i)
        for (char ch : AllMethod::ret32bitString()) ++counts.at(static_cast<std::size_t>(ch - 'A'));
    for (int n : counts) EXPECT_GT(n, 300) << "every letter drawn";  // 492 on average
}

TEST(AllMethod, PreparedPostRequest) {
    pf::NSURLRequest none = AllMethod::postRequestWithURL("http://127.0.0.1:1/vudadedUza/rest/x", std::nullopt);
    EXPECT_EQ(none.HTTPMethod(), "POST");
    EXPECT_EQ(none.timeoutInterval(), 20);
    EXPECT_EQ(Value(none.allHTTPHeaderFields()),
              Value::dict({{"Content-Type", "application/json"}, {"duvededkey", "4"}}));
    EXPECT_TRUE(none.HTTPBody().empty());
    pf::NSURLRequest some = AllMethod::postRequestWithURL("http://127.0.0.1:1/x", std::string("ABCD"));
    EXPECT_EQ(some.valueForHTTPHeaderField("Content-Length"), "4");
    EXPECT_EQ(some.HTTPBody(), "ABCD");
}
