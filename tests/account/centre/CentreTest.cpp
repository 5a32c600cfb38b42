/*
 * Puts the user centre's screens on a started server and gives their tests ways to wait and to
 * look back. SetUp points the product address at the server, registers the classes and writes
 * three user ids into the defaults. A test then pushes a screen and waits with until or
 * settleRequests before it checks anything. Afterwards it reads the recorded requests by the
 * prefix of their decrypted path, and the alerts from the inspector's log.
 */
#include "tests/account/centre/CentreTest.h"

#include "account/centre/UserCentreClasses.h"
#include "peers/DemoSupport.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedState.h"
#include "platform/foundation/Text.h"
#include "platform/net/CurlEngine.h"
#include "platform/ui/PlaceholderViewController.h"

namespace qvtest {

void CentreTest::SetUp() {
    ScreenTest::SetUp();
    ASSERT_GT(server.start(), 0);
    pf::Settings::shared().set("server.product", pf::Value(server.baseURL()));
    qv::registerUserCentreClasses();
    // The article screens that messages and favourites open.
    for (const char* name : {"QVKEINformationDetailCtrl", "QWZArticalDetail"})
        pf::PlaceholderViewController::registerPlaceholder(name);
    signIn();
}

// The order matters: requests settle while the screen and the server still stand, then the screen
// goes, then the server stops.
void CentreTest::TearDown() {
    settleNetwork();
    nav_.reset();
    server.stop();
    ScreenTest::TearDown();
}

// Lets one test run several passes on the same server. The address is set after resetAll, so it
// holds whatever the reset did to the settings.
void CentreTest::startAfresh() {
    settleNetwork();
    nav_.reset();
    pf::SharedState::resetAll();
    pf::Settings::shared().set("server.product", pf::Value(server.baseURL()));
}

void CentreTest::signIn() {
    auto& d = pf::NSUserDefaults::standardUserDefaults();
    d.setObject(pf::Value("10001"), "qwz_id");
    d.setObject(pf::Value("10001"), "user_id");
    d.setObject(pf::Value("U10001"), "qwz_unifiedUserId");
}

void CentreTest::push(const std::shared_ptr<pf::UIViewController>& screen) {
    nav_ = std::make_shared<pf::UINavigationController>(std::make_shared<pf::UIViewController>());
    // The application's bars are opaque (their background picture is): the
    // screens start below them.
    nav_->navigationBar()->setTranslucent(false);
    show(nav_);
    nav_->pushViewController(screen, false);
    pf::UIEvents::settle();
}

// Settles the UI before each look at the condition. The ASSERT returns from this helper alone, so
// after a timeout the calling test runs on.
void CentreTest::until(const std::function<bool()>& condition, const char* what) {
    bool ok = waitFor([&] {
        pf::UIEvents::settle();
        return condition();
    });
    ASSERT_TRUE(ok) << "timed out waiting for " << what;
}

void CentreTest::settleRequests(std::size_t n) {
    ASSERT_TRUE(server.waitForRequests(n)) << "the server saw " << server.requests().size() << " of " << n;
    settleNetwork();
}

void CentreTest::settleNetwork() {
    waitFor([] { return pf::CurlEngine::shared().activeCount() == 0; });
    // Runs what finished requests left on the main loop, before the UI settles on the result.
    pf::RunLoop::main().drain();
    pf::UIEvents::settle();
}

std::vector<peers::RecordedRequest> CentreTest::requestsTo(const std::string& prefix) const {
    std::vector<peers::RecordedRequest> out;
    for (auto& r : server.requests())
        if (pf::hasPrefix(r.decryptedPath, prefix)) out.push_back(r);
    return out;
}

std::vector<std::string> CentreTest::alertMessages() {
    std::vector<std::string> out;
    for (const auto& a : pf::Inspector::alertLog()) out.push_back(a["message"].stringValue());
    return out;
}

std::string jsonText(const pf::Value& v) { return pf::toJSONString(v); }

std::string queryItem(const peers::RecordedRequest& r, const std::string& name) {
    return peers::queryItem(r.decryptedQuery, name);
}

}  // namespace qvtest
