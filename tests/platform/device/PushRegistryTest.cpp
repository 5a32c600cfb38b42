/*
 * Exercises push registration through its two routes, the handing over of a token or a failure,
 * and the form of the device identifier. The registry and the call journal are shared objects that
 * outlive a test, so the fixture clears both before each one. Registration has to come before a
 * token is accepted, and the handlers run only when the main run loop is drained, not inside the
 * delivering call.
 */
#include <gtest/gtest.h>

#include "platform/device/CallJournal.h"
#include "platform/device/PushRegistry.h"
#include "platform/device/SharedDeviceIdentifier.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

class DeviceTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Resetting the registry doesn't empty the journal, so each needs its own call; otherwise
        // calls recorded by an earlier test would show up in the lists compared here.
        pf::PushRegistry::shared().reset();
        pf::CallJournal::shared().clear();
    }
    pf::PushRegistry& push = pf::PushRegistry::shared();
};

TEST_F(DeviceTest, BothRegistrationPathsRecordTheirCallsAndTypes) {
    const unsigned all = pf::PushRegistry::TypeBadge | pf::PushRegistry::TypeSound | pf::PushRegistry::TypeAlert;
    EXPECT_EQ(all, 7u);

    // The newer route takes two steps. Choosing the types alone doesn't count as registered; that
    // needs the second call, which keeps the types chosen before.
    push.registerUserNotificationSettings(all);
    EXPECT_FALSE(push.isRegisteredForRemoteNotifications());
    push.registerForRemoteNotifications();
    EXPECT_TRUE(push.isRegisteredForRemoteNotifications());
    EXPECT_EQ(push.enabledTypes(), all);

    // Starts over for the older route, where one call passes the types and registers. The journal
    // keeps the calls made before the reset, so the list below holds those of both routes in
    // order.
    push.reset();
    push.registerForRemoteNotificationTypes(all);
    EXPECT_EQ(push.enabledTypes(), all);

    EXPECT_EQ(pf::CallJournal::shared().calls("PushRegistry"),
              (std::vector<std::string>{"registerUserNotificationSettings", "registerForRemoteNotifications",
                                        "registerForRemoteNotificationTypes"}));
    EXPECT_EQ(pf::CallJournal::shared().last("PushRegistry", "registerForRemoteNotificationTypes").args["types"].intValue(), 7);
}

TEST_F(DeviceTest, TheTokenReachesTheApplicationOnTheMainLoopOnlyAfterRegistration) {
    pf::Bytes received;
    std::string failure;
    // The handlers write to locals by reference, so a drain that runs them must happen before this
    // test returns.
    push.setHandlers([&](const pf::Bytes& t) { received = t; }, [&](const std::string& e) { failure = e; });
    const pf::Bytes token{0xde, 0xad, 0xbe, 0xef, 0x01};

    EXPECT_FALSE(push.deliverDeviceToken(token));  // nobody asked for one
    // Draining shows that the refused token was dropped and not queued for later.
    pf::RunLoop::main().drain();
    EXPECT_TRUE(received.empty());

    push.registerForRemoteNotificationTypes(7);
    EXPECT_TRUE(push.deliverDeviceToken(token));
    EXPECT_TRUE(received.empty());  // handed over later, not inside the call
    pf::RunLoop::main().drain();
    EXPECT_EQ(received, token);

    // A failure takes the same way as a token: accepted now, passed to its handler on the next
    // drain.
    EXPECT_TRUE(push.failRegistration("no network"));
    pf::RunLoop::main().drain();
    EXPECT_EQ(failure, "no network");
}

TEST_F(DeviceTest, TheDeviceIdentifierIsMadeOnceAndKept) {
    std::string id = pf::SharedDeviceIdentifier::value();
    // Forty lowercase hexadecimal digits, and the same ones on the next call.
    ASSERT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(pf::SharedDeviceIdentifier::value(), id);
    EXPECT_TRUE(pf::fileExists(pf::joinPath(pf::Home::preferences(), "device-identifier")));

    // The setting takes precedence over the identifier already made.
    pf::Settings::shared().set("device.identifier", pf::Value("demo-device"));
    EXPECT_EQ(pf::SharedDeviceIdentifier::value(), "demo-device");
}

}  // namespace
