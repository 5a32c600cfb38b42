#include "tests/support/ServerScreenTest.h"

#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedState.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qvtest {

// There is no default case, so a compiler that checks enum switches can point out a value left
// unhandled. Such a value yields an empty name.
const char* nameOf(Failure failure) {
    switch (failure) {
        case Failure::ServerError:
            return "server error";
        case Failure::NotJSON:
            return "not JSON";
        case Failure::WrongTypes:
            return "wrong types";
        case Failure::Stall:
            return "stall";
    }
    return "";
}

peers::Fault faultOf(Failure failure) {
    switch (failure) {
        case Failure::ServerError:
            return peers::Fault::errorPage(500);
        case Failure::NotJSON:
            // The text breaks off inside a string, so no parser can complete it.
            return peers::Fault::garbage("{\"success\":\"tr");
        case Failure::WrongTypes:
            // This one parses and even claims success, but data is a string and msg a number, so
            // it exercises the code that reads the fields rather than the parser.
            return peers::Fault::garbage(R"({"success":"true","data":"none","msg":7})");
        case Failure::Stall:
            return peers::Fault::stall();
    }
    return {};
}

// Built once on the first call, so the returned reference stays valid for later callers.
const std::vector<ListFailure>& listFailures() {
    static const std::vector<ListFailure> failures{
        {"error page", peers::Fault::errorPage(500)},
        {"garbage", peers::Fault::garbage()},
        {"empty body", peers::Fault::garbage("")},
        {"cut", peers::Fault::closeConnection()},
        {"success without data", peers::Fault::garbage(R"({"success":"true","msg":"成功"})")},
        {"refusal", peers::Fault::garbage(R"({"success":"false","msg":"系统繁忙"})")},
    };
    return failures;
}

// Only the lengths of the two logs are kept, so marking copies no entries.
SaidMark markSaid() { return {pf::Inspector::alertLog().size(), pf::ProgressHUD::history().size()}; }

// With a mark of 2 alerts and 5 overlay entries, reading starts at alert index 2 and overlay index
// 5. Alerts come first, then overlay errors, so the result does not show how the two interleaved.
// A mark counts on the logs only growing: if one is cleared afterwards, new entries below the old
// length are passed over.
std::vector<std::string> saidSince(const SaidMark& mark) {
    std::vector<std::string> said;
    const auto& alerts = pf::Inspector::alertLog();
    for (std::size_t i = mark.alerts; i < alerts.size(); ++i) said.push_back(alerts[i]["message"].stringValue());
    const auto& h = pf::ProgressHUD::history();
    for (std::size_t i = mark.overlay; i < h.size(); ++i)
        if (h[i].kind == pf::ProgressHUDKind::Error) said.push_back(h[i].status);
    return said;
}

// The base goes first because it resets shared state, which would wipe the server setting. The
// server must be running before its base URL is read.
void ServerScreenTest::SetUp() {
    ScreenTest::SetUp();
    ASSERT_GT(server.start(), 0);
    pf::Settings::shared().set("server.product", pf::Value(server.baseURL()));
    signIn();
}

// The network settles while the server and the screen still live, so late answers find both. The
// base comes last, as it resets the state they use.
void ServerScreenTest::TearDown() {
    settleNetwork();
    nav_.reset();
    server.stop();
    // No request stated a read changed the state of the server's demos.
    EXPECT_EQ(server.readsThatChangedState(), std::vector<std::string>{});
    ScreenTest::TearDown();
}

// For "10001" the first two keys hold "10001" and the unified one "U10001". signOut removes the
// same three, so keep both lists in step.
void ServerScreenTest::signIn(const std::string& id) {
    auto& d = pf::NSUserDefaults::standardUserDefaults();
    d.setObject(pf::Value(id), "qwz_id");
    d.setObject(pf::Value(id), "user_id");
    d.setObject(pf::Value("U" + id), "qwz_unifiedUserId");
}

void ServerScreenTest::signOut() {
    auto& d = pf::NSUserDefaults::standardUserDefaults();
    for (const char* key : {"qwz_id", "user_id", "qwz_unifiedUserId"}) d.removeObjectForKey(key);
}

// The address is set again because resetAll drops it. The server keeps running and its record is
// not cleared here, so later request counts include earlier ones.
void ServerScreenTest::startAfresh() {
    settleNetwork();
    nav_.reset();
    pf::SharedState::resetAll();
    pf::Settings::shared().set("server.product", pf::Value(server.baseURL()));
}

// An empty controller lies at the root, so the screen under test is a pushed one with something to
// go back to.
void ServerScreenTest::push(const std::shared_ptr<pf::UIViewController>& screen) {
    nav_ = std::make_shared<pf::UINavigationController>(std::make_shared<pf::UIViewController>());
    // The application's bars are opaque (their background picture is): the
    // screens start below them.
    nav_->navigationBar()->setTranslucent(false);
    show(nav_);
    nav_->pushViewController(screen, false);
    pf::UIEvents::settle();
}

// Null means either that the top screen is no placeholder or that it stands for another name.
std::shared_ptr<pf::PlaceholderViewController> ServerScreenTest::placeholderOnTop(const std::string& name) const {
    auto p = std::dynamic_pointer_cast<pf::PlaceholderViewController>(top());
    return p && p->standsFor() == name ? p : nullptr;
}

// The screen settles before each look, so the condition sees finished updates. A failed ASSERT
// leaves only this helper; the calling test goes on with the failure recorded.
void ServerScreenTest::until(const std::function<bool()>& condition, const char* what) {
    bool ok = waitFor([&] {
        pf::UIEvents::settle();
        return condition();
    });
    ASSERT_TRUE(ok) << "timed out waiting for " << what;
}

// Here n counts requests to any path, whereas awaitRequests counts those under one prefix.
void ServerScreenTest::settleRequests(std::size_t n) {
    ASSERT_TRUE(server.waitForRequests(n)) << "the server saw " << server.requests().size() << " of " << n;
    settleNetwork();
}

void ServerScreenTest::awaitRequests(const std::string& prefix, std::size_t n) {
    until([&] { return requestsTo(prefix).size() >= n; }, prefix.c_str());
    settleNetwork();
    finishAnimations();
}

void ServerScreenTest::awaitFailure(Failure failure, const std::function<std::size_t()>& seen, std::size_t n) {
    // The request has to arrive before the clock moves, or its time-outs would not be running yet.
    // For a stall the clock must move before settleNetwork, since the exchange stays active until
    // it times out.
    until([&] { return seen() >= n; }, "the failing request");
    // Past the request layer's time-out (20 s) and the HTTP client's (60 s).
    if (failure == Failure::Stall) pf::RunLoop::main().advance(61);
    settleNetwork();
    finishAnimations();
}

// Matching is by prefix alone: a path ending in "save" also takes in "saveOrder". The copies keep
// the order of the server's record.
std::vector<peers::RecordedRequest> ServerScreenTest::requestsTo(const std::string& prefix) const {
    std::vector<peers::RecordedRequest> out;
    for (auto& r : server.requests())
        if (pf::hasPrefix(r.decryptedPath, prefix)) out.push_back(r);
    return out;
}

std::vector<std::string> ServerScreenTest::targetsTo(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& r : requestsTo(prefix))
        out.push_back(r.decryptedQuery.empty() ? r.decryptedPath : r.decryptedPath + "?" + r.decryptedQuery);
    return out;
}

std::vector<pf::Value> ServerScreenTest::bodiesTo(const std::string& prefix) const {
    std::vector<pf::Value> out;
    for (const auto& r : requestsTo(prefix)) out.push_back(jsonBodyOf(r));
    return out;
}

// Falls back to the body as received when there is no decrypted one.
std::string ServerScreenTest::bodyOf(const peers::RecordedRequest& r) { return r.decryptedBody.value_or(r.body); }

pf::Value ServerScreenTest::jsonBodyOf(const peers::RecordedRequest& r) { return pf::parseJSON(bodyOf(r)); }

::testing::AssertionResult ServerScreenTest::installConsultWorld(peers::DoctorWorldDemo& doctors,
                                                                 peers::ConsultDemo& demo) {
    // The second load is skipped if the first fails, so the message belongs to the load that
    // failed, and nothing is installed unless both succeed.
    std::string error;
    if (!doctors.load(peers::doctorWorldDataFile(), &error) || !demo.load(peers::consultDemoDataFile(), &error))
        return ::testing::AssertionFailure() << error;
    demo.useDoctors(doctors);
    demo.install(server);
    return ::testing::AssertionSuccess();
}

std::string jsonText(const pf::Value& v) { return pf::toJSONString(v); }

std::string queryItem(const peers::RecordedRequest& r, const std::string& name) {
    // The qualification is needed: the function being defined hides the one in peers from a plain
    // call.
    return peers::queryItem(r.decryptedQuery, name);
}

}  // namespace qvtest
