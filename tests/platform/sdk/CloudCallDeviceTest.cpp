/*
 * Checks a call device's sign-in, its kept device token and the start of the map manager. A
 * sign-in's result comes through the main run loop, so the tests drain the loop before looking at
 * the completion's codes, the delegate's reports or the signed-in account. The journal then shows
 * which arguments were recorded.
 */
#include <gtest/gtest.h>

#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sdk/MapManager.h"
#include "tests/platform/sdk/SDKTestSupport.h"

namespace {

using sdktest::SDKTest;

// Both lists grow in the same call, so equal indexes belong to one report.
struct Listener : pf::CloudCallDeviceDelegate {
    std::vector<int> codes;
    void onConnectState(unsigned state, const std::shared_ptr<pf::CloudCallErrorObject>& e) override {
        codes.push_back(e->errorCode);
        states.push_back(state);
    }
    std::vector<unsigned> states;
};

TEST_F(SDKTest, SignInCompletesLaterWithTheScriptedCodeAndTellsTheDelegate) {
    auto& device = pf::CloudCallDevice::sharedInstance();
    auto listener = std::make_shared<Listener>();
    device.setDelegate(listener);
    EXPECT_EQ(device.delegate(), listener);

    pf::CloudCallLoginInfo info;
    info.username = "8001";
    info.userPassword = "secret-pwd";
    info.appKey = "app";
    info.authType = 3;
    info.mode = 1;
    std::vector<int> completed;
    device.login(info, [&](const pf::CloudCallError& e) { completed.push_back(e.errorCode); });
    // The loop has not run yet, so a completion called from inside login would fail here.
    EXPECT_TRUE(completed.empty());
    pf::RunLoop::main().drain();
    EXPECT_EQ(completed, std::vector<int>{200});
    EXPECT_EQ(listener->codes, std::vector<int>{200});
    EXPECT_EQ(device.signedInAccount(), "8001");

    // Set before the second login. That report adds state 2 after the first one's 0, and the
    // account "8001" is cleared.
    device.setLoginErrorCode(520);
    device.login(info, [&](const pf::CloudCallError& e) { completed.push_back(e.errorCode); });
    pf::RunLoop::main().drain();
    EXPECT_EQ(completed, (std::vector<int>{200, 520}));
    EXPECT_EQ(listener->states, (std::vector<unsigned>{0, 2}));
    EXPECT_EQ(device.signedInAccount(), "");

    auto login = pf::CallJournal::shared().last("CloudCallDevice", "login");
    EXPECT_EQ(login.args["authType"].intValue(), 3);
    EXPECT_EQ(login.args["mode"].intValue(), 1);
    // Walks the whole journal, not just the login entry, and searches each entry's arguments as
    // JSON text.
    for (const auto& e : pf::CallJournal::shared().entries())
        EXPECT_EQ(pf::toJSONString(e.args).find("secret-pwd"), std::string::npos);
}

TEST_F(SDKTest, TheDeviceTokenIsKeptAndAGoneDelegateIsNotCalled) {
    auto& device = pf::CloudCallDevice::sharedInstance();
    device.applicationDidRegisterForRemoteNotificationsWithDeviceToken({1, 2, 3});
    EXPECT_EQ(device.deviceToken(), (pf::Bytes{1, 2, 3}));

    {
        // The device must not keep its delegate alive: the listener ends with this block, and
        // delegate() then answers null.
        auto listener = std::make_shared<Listener>();
        device.setDelegate(listener);
    }
    device.login({}, nullptr);
    pf::RunLoop::main().drain();  // must not touch the destroyed delegate
    EXPECT_EQ(device.delegate(), nullptr);
}

TEST_F(SDKTest, TheMapManagerStartsWithAKey) {
    pf::MapManager map;
    EXPECT_FALSE(map.start(""));
    EXPECT_TRUE(map.start("Qv7aK2mP9xR4tL6nB8cD3eF5"));
    EXPECT_TRUE(map.isStarted());
    EXPECT_EQ(pf::CallJournal::shared().last("MapManager", "start").args["key"], "Qv7aK2mP9xR4tL6nB8cD3eF5");
}

}  // namespace
