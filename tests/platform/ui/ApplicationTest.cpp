// The application object: launch and life cycle, URLs in and out, remote
// notification registration.
#include <gmock/gmock.h>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "tests/support/ScreenTest.h"

using namespace pf;
using ::testing::ElementsAre;

namespace {

// Keeps one word or short phrase per callback in calls, in order of arrival, so a test can compare
// a whole sequence at once. Two callbacks also act back on the application: launch registers for
// remote notifications, and the return to the foreground clears the badge.
class Delegate : public NSObject, public UIApplicationDelegate {
    PF_CLASS(Delegate, NSObject)
public:
    std::vector<std::string> calls;
    bool applicationDidFinishLaunchingWithOptions(UIApplication& app, const Value&) override {
        calls.push_back("launch");
        // The test reads this 7 back as "types" of the first recorded registration, so the two
        // numbers change together.
        app.registerForRemoteNotificationTypes(7);
        return true;
    }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(UIApplication&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(UIApplication& app) override {
        calls.push_back("foreground");
        // The test sets the badge to 3 before leaving and expects 0 after the return, which rests
        // on this call.
        app.setApplicationIconBadgeNumber(0);
    }
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("active"); }
    bool applicationHandleOpenURL(UIApplication&, const std::string& url) override {
        calls.push_back("handle " + url);
        return true;
    }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const Bytes& token) override {
        // Only the length is kept: the test's 32 bytes of 0xab become "token 32".
        calls.push_back("token " + std::to_string(token.size()));
    }
};

using ApplicationTest = qvtest::ScreenTest;

TEST_F(ApplicationTest, LaunchesAndFollowsTheLifeCycle) {
    auto app = UIApplication::sharedApplication();
    auto d = std::make_shared<Delegate>();
    std::vector<std::string> notes;
    // Keeps each posted name, so the single entry expected below shows that the second
    // enterBackground posted nothing.
    NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationDidEnterBackgroundNotification,
                                                      [&](const NSNotification& n) { notes.push_back(n.name); });
    EXPECT_TRUE(app->launch(d));
    app->setApplicationIconBadgeNumber(3);
    UIEvents::enterBackground();
    UIEvents::enterBackground();  // already there: nothing more
    UIEvents::enterForeground();
    EXPECT_THAT(d->calls, ElementsAre("launch", "active", "resign", "background", "foreground", "active"));
    EXPECT_THAT(notes, ElementsAre(UIApplicationDidEnterBackgroundNotification));
    EXPECT_EQ(app->applicationIconBadgeNumber(), 0);
    EXPECT_EQ(app->applicationState(), UIApplicationState::Active);
    EXPECT_EQ(app->remoteNotificationCalls()[0]["types"].intValue(), 7);

    app->receiveDeviceToken(Bytes(32, 0xab));
    // A URL handed back by another application reaches handleOpenURL when
    // the delegate has only that.
    EXPECT_TRUE(UIEvents::openURL("wx1234://pay/?ret=0", "com.tencent.xin"));
    // The life-cycle words are still in calls; a superset check passes over them and over the
    // order.
    EXPECT_THAT(d->calls, ::testing::IsSupersetOf({"token 32", "handle wx1234://pay/?ret=0"}));
}

TEST_F(ApplicationTest, OpeningURLsIsRecordedAndAnsweredBySchemeOnly) {
    auto app = UIApplication::sharedApplication();
    EXPECT_TRUE(app->openURL("telprompt://4008000000"));
    EXPECT_FALSE(app->openURL("weixin://app/wx1234/pay/")) << "not installed";
    // Changes the answers from here on; the refusal above stays as it was given.
    app->setSchemeInstalled("weixin", true);
    // Installed in lower case and asked in capitals: the case of a scheme does not count.
    EXPECT_TRUE(app->canOpenURL("WEIXIN://app"));
    EXPECT_FALSE(app->canOpenURL("no scheme here"));
    // The refused weixin address is in the list too, while the canOpenURL questions left no entry.
    EXPECT_THAT(app->openedURLs(), ElementsAre("telprompt://4008000000", "weixin://app/wx1234/pay/"));
}

TEST_F(ApplicationTest, TheScreenAndSystemVersionComeFromTheSettings) {
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 320, 568));
    // The same calls are repeated after the change, so the screen and device must read the
    // settings when asked and not keep the first answer.
    Settings::shared().set("screen.height", 480);
    Settings::shared().set("device.systemVersion", "7.1");
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 320, 480));
    EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "7.1");
    auto vc = std::make_shared<UIViewController>();
    EXPECT_EQ(vc->view()->frame().size.height, 480);
}

}  // namespace
