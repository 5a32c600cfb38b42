// Fixture of the application frame's tests: the screen fixture (which also
// resets the vendor libraries' stand-ins, their journal and the shared
// instances), the core's classes registered, the device on system 9.3 in
// Shanghai.
#pragma once

#include "core/AppDelegate.h"
#include "core/CoreClasses.h"
#include "core/SharedInstance.h"
#include "platform/device/CallJournal.h"
#include "platform/foundation/Settings.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/CloudCallDevice.h"
#include "platform/sdk/WeChatSDK.h"
#include "tests/support/ScreenTest.h"

namespace frametest {

class FrameTest : public qvtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        qv::registerCoreClasses();
        pf::Settings::shared().set("device.systemVersion", pf::Value("9.3"));
        pf::Settings::shared().set("device.timeZone", pf::Value("Asia/Shanghai"));
    }

    // Launches the application with the delegate class AppDelegate, made by
    // name as the entry function makes it.
    std::shared_ptr<qv::AppDelegate> launch() {
        auto delegate = pf::ClassRegistry::createAs<qv::AppDelegate>("AppDelegate");
        app()->launch(delegate);
        pf::UIEvents::settle();
        return delegate;
    }
    static std::shared_ptr<pf::UIApplication> app() { return pf::UIApplication::sharedApplication(); }
};

}  // namespace frametest
